// The colour tables by colour index and the pens made for single colours. Colour
// maps write the tables; drawing code asks for the pen, brush or lit colour of an index.
#include "graphics/rendering/colour_tables.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>

ColorRef ColorRefTable[colorTableSize];
uint8_t ColorTable[colorTableSize][4];
ContourColorRange contourColorRange = {0, 0};

namespace {

PenRef indexPens[colorTableSize];
BrushRef indexBrushes[colorTableSize];

// The single-colour slots: each keeps what it made last.
struct PenAndBrush {
    PenRef pen = nullptr;
    BrushRef brush = nullptr;
    void replace(ColorRef color) {
        deleteGdiObject(brush);
        deleteGdiObject(pen);
        brush = createSolidBrush(color);
        pen = createSolidPen(1, color);
    }
};
PenAndBrush customSlot, greyLevelSlot;
PenRef colorTablePen = nullptr;

struct PropertySetPens {
    PenRef* thin = nullptr;
    PenRef* wide = nullptr;
    BrushRef* brushes = nullptr;
    int32_t count = 0;
} propertySetPens;

// Grid box: three groups (lines, marked lines, faces) of three planes.
enum GridGroup { gridLines, gridMarkedLines, gridFaces, gridGroupCount };
struct GridGroupPens {
    int16_t indices[3];
    PenRef pens[3];
    BrushRef brushes[3];
    bool stale;
};
GridGroupPens gridGroups[gridGroupCount] = {
    {{230, 231, 232}, {}, {}, false}, {{237, 238, 239}, {}, {}, false}, {{233, 234, 235}, {}, {}, false}};

bool isTableIndex(int32_t index) { return index >= 0 && index < colorTableSize; }

ColorRef packedTrueColor(int16_t index) {
    return rgbColor(ColorTable[index][0], ColorTable[index][1], ColorTable[index][2]);
}

void storePaletteEntry(int16_t index, uint16_t red, uint16_t green, uint16_t blue) {
    if (!isTableIndex(index)) return;
    ColorRef color = rgbColor(convertChannel16To8(red), convertChannel16To8(green), convertChannel16To8(blue));
    ColorRefTable[index] = color;
    renewColourPenAndBrush(index);
}

void selectGridPen(GridGroup group, int16_t k) {
    GridGroupPens& g = gridGroups[group];
    if (g.stale) {
        for (int i = 0; i < 3; ++i) {
            deleteGdiObject(g.pens[i]);
            deleteGdiObject(g.brushes[i]);
            ColorRef color = ColorRefTable[g.indices[i]];
            g.pens[i] = createSolidPen(1, color);
            g.brushes[i] = group == gridFaces ? createSolidBrush(color) : nullptr;
        }
        g.stale = false;
    }
    if (k >= 0 && k < 3 && g.pens[k]) {
        currentEdgePen = g.pens[k];
        if (group == gridFaces) currentFillBrush = g.brushes[k];
    }
    selectPen(currentEdgePen);
}

bool isWindowOutput() { return OutputTarget == outputToWindow || OutputTarget == outputToCanvas; }

}  // namespace

void renewColourPenAndBrush(int16_t index) {
    if (!isTableIndex(index)) return;
    const ColorRef color = ColorRefTable[index];
    deleteGdiObject(indexBrushes[index]);
    indexBrushes[index] = createSolidBrush(color);
    deleteGdiObject(indexPens[index]);
    indexPens[index] = createSolidPen(1, color);
}

uint8_t convertChannel16To8(uint16_t value) {
    int32_t v = (value + 1) / 256 - 1;
    return (uint8_t)(v < 0 ? 0 : v);
}

void convertRgbColor16To8(const RgbColor16& color, uint8_t result[3]) {
    result[0] = convertChannel16To8(color.red);
    result[1] = convertChannel16To8(color.green);
    result[2] = convertChannel16To8(color.blue);
}

void createColorTables() {
    deleteColorIndexPens();
    std::fill(ColorRefTable, ColorRefTable + colorTableSize, rgbColor(255, 255, 255));
    std::fill(&ColorTable[0][0], &ColorTable[0][0] + sizeof ColorTable, (uint8_t)0);
}

void deleteColorIndexPens() {
    for (int32_t i = 0; i < colorTableSize; ++i) {
        deleteGdiObject(indexPens[i]);
        deleteGdiObject(indexBrushes[i]);
        indexPens[i] = nullptr;
        indexBrushes[i] = nullptr;
    }
}

void setColorTableEntries(const ColorSpec* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) storePaletteEntry(list[i].index, list[i].red, list[i].green, list[i].blue);
}

void setColorTableEntry(int16_t index, uint32_t redGreen, uint16_t blue) {
    storePaletteEntry(index, (uint16_t)(redGreen & 0xffff), (uint16_t)(redGreen >> 16), blue);
}

void setTrueColorEntryRgb(int16_t index, uint16_t red, uint16_t green, uint16_t blue) {
    if (!isTableIndex(index)) return;
    ColorTable[index][0] = (uint8_t)(red >> 8);
    ColorTable[index][1] = (uint8_t)(green >> 8);
    ColorTable[index][2] = (uint8_t)(blue >> 8);
    ColorTable[index][3] = 0;
}

void setTrueColorEntry(int16_t index, uint32_t redGreen, uint16_t blue) {
    setTrueColorEntryRgb(index, (uint16_t)(redGreen & 0xffff), (uint16_t)(redGreen >> 16), blue);
}

void setCurrentPenAndBrush(int16_t index) {
    if (!isTableIndex(index)) return;
    currentEdgePen = indexPens[index];
    currentFillBrush = indexBrushes[index];
}

void setGreyRampPenAndBrush(int16_t level) {
    if (level < 0 || level >= greyRampLevels) return;
    currentEdgePen = PenTable.greyRampPens[level];
    currentFillBrush = PenTable.greyRampBrushes[level];
}

PenRef setCustomPenAndBrushColor(const ColorRef* color) {
    customSlot.replace(*color & 0xffffff);
    currentFillBrush = customSlot.brush;
    currentEdgePen = customSlot.pen;
    return customSlot.pen;
}

void setColorTablePenAndBrush(int16_t index) {
    if (!isTableIndex(index)) return;
    ColorRef color = packedTrueColor(index);
    setCustomPenAndBrushColor(&color);
}

void selectColorTablePen(int16_t index) {
    if (!isTableIndex(index)) return;
    deleteGdiObject(colorTablePen);
    colorTablePen = createSolidPen(1, packedTrueColor(index));
    currentEdgePen = colorTablePen;
    selectPen(colorTablePen);
}

int32_t greyLevelOfFraction(double fraction) {
    double g = std::trunc(fraction * 256 - 1);
    return (int32_t)std::clamp(g, 1.0, 255.0);
}

void setGreyLevelPenAndBrush(double fraction) {
    int32_t g = greyLevelOfFraction(fraction);
    greyLevelSlot.replace(rgbColor(g, g, g));
    currentFillBrush = greyLevelSlot.brush;
    currentEdgePen = greyLevelSlot.pen;
}

// ---------------------------------------------------------------------------
// Property sets

void createPropertySetPens() {
    int32_t count = attributeSetTables.propertySetCount;
    if (count <= 0 || propertySetPens.count) return;
    propertySetPens.thin = allocateArray<PenRef>(count);
    propertySetPens.wide = allocateArray<PenRef>(count);
    propertySetPens.brushes = allocateArray<BrushRef>(count);
    propertySetPens.count = count;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* c = attributeSetTables.propertySetTable[i]->colour;
        ColorRef color = rgbColor(c[0], c[1], c[2]);
        propertySetPens.thin[i] = createSolidPen(1, color);
        propertySetPens.wide[i] = createSolidPen(2, color);
        propertySetPens.brushes[i] = createSolidBrush(color);
    }
}

void deletePropertySetPens() {
    if (!propertySetPens.count) return;
    for (int32_t i = 0; i < propertySetPens.count; ++i) {
        deleteGdiObject(propertySetPens.thin[i]);
        deleteGdiObject(propertySetPens.wide[i]);
        deleteGdiObject(propertySetPens.brushes[i]);
    }
    freeBlock(propertySetPens.thin);
    freeBlock(propertySetPens.wide);
    freeBlock(propertySetPens.brushes);
    propertySetPens = PropertySetPens{};
}

bool arePropertySetPensMade() { return propertySetPens.count > 0; }

void selectPropertySetPen(const PropertySet* set) {
    if (!set) return;
    currentPenColor = (int16_t)(penCodePropertySetBase + set->number);
    int16_t position = indexOfPropertySet(set);
    bool wide = !DisplayFlags[flagCurrentSetOnlyShown] && set == currentPropertySet;
    currentPenWidth = wide ? 2 : 1;
    // Pens exist only between createPropertySetPens and deletePropertySetPens.
    if (position < 0 || position >= propertySetPens.count) return;
    selectPen(wide ? propertySetPens.wide[position] : propertySetPens.thin[position]);
    currentFillBrush = propertySetPens.brushes[position];
}

// ---------------------------------------------------------------------------
// Grid box colours

void setGridBoxColors() {
    if (!isWindowOutput()) return;
    if (gridColorsOnce && gridColorsSet) return;
    if (stereoOn) {
        // Positions in the stereo colour map rather than colours of their own.
        for (int16_t i = 0; i < 3; ++i) {
            gridGroups[gridLines].indices[i] = 30;
            gridGroups[gridMarkedLines].indices[i] = 30;
            gridGroups[gridFaces].indices[i] = 1;
        }
    } else {
        const int16_t lines[3] = {230, 231, 232}, marked[3] = {237, 238, 239}, faces[3] = {233, 234, 235};
        bool light = isLightBackground();
        uint16_t fill = light ? 65535 : 0, line = light ? 49151 : 16383, mark = light ? 40959 : 32767;
        for (int i = 0; i < 3; ++i) {
            gridGroups[gridLines].indices[i] = lines[i];
            gridGroups[gridMarkedLines].indices[i] = marked[i];
            gridGroups[gridFaces].indices[i] = faces[i];
            setColorTableEntry(faces[i], fill | ((uint32_t)fill << 16), fill);
            setColorTableEntry(lines[i], line | ((uint32_t)line << 16), line);
            setColorTableEntry(marked[i], mark | ((uint32_t)mark << 16), mark);
        }
        uint16_t contrast = light ? 0 : 65535;
        setColorTableEntry(236, contrast | ((uint32_t)contrast << 16), contrast);
    }
    gridColorsSet = 1;
    markGridShadesStale();
}

void selectGridFaceShade(int16_t k) { selectGridPen(gridFaces, k); }
void selectGridLinePen(int16_t k) { selectGridPen(gridLines, k); }
void selectGridMarkedLinePen(int16_t k) { selectGridPen(gridMarkedLines, k); }

void markGridShadesStale() {
    for (GridGroupPens& g : gridGroups) g.stale = true;
}

// ---------------------------------------------------------------------------
// Drawing by colour index

uint8_t findColorIndexOfPixel(int32_t, int32_t, int32_t, int32_t x, int32_t y) {
    ColorRef pixel = getPixelColor(currentDrawingDc.dc, (int16_t)x, (int16_t)y);
    uint32_t red = pixel & 255;
    for (int32_t i = contourColorRange.first; i <= contourColorRange.last && i < colorTableSize; ++i)
        if ((ColorRefTable[i] & 255) <= red) return (uint8_t)i;
    return (uint8_t)(contourColorRange.last + 1);
}

void drawOutlinedText(int32_t x, int32_t y, const char* text) {
    drawTextOutlined(x, y, text, setInverseForegroundTextColor, setForegroundTextColor);
}

void drawOutlinedRedText(int32_t x, int32_t y, const char* text) {
    drawTextOutlined(x, y, text, setInverseForegroundTextColor, setTextColorRed);
}

void setPixelByColorIndex(int32_t x, int32_t y, int16_t colorIndex) {
    if (!isTableIndex(colorIndex)) return;
    setPixelClipped(x, y, ColorRefTable[colorIndex]);
}

void setShadedPixel(int32_t x, int32_t y, double light1, double light2, int16_t class1, int16_t class2,
                    int16_t colorIndex) {
    x = (int16_t)x;
    y = (int16_t)y;
    if (!isInsideDrawingBounds(x, y)) return;
    uint8_t rgb[4];
    shadeColorIndex(colorIndex, light1, light2, class1, class2, rgb);
    ColorRef color = rgbColor(rgb[0], rgb[1], rgb[2]);
    if (keepDarkerPixel(x, y, color)) return;
    setPixelClipped(x, y, color);
}
