// Contour colour maps: the band colours of the schemes 0 to 3 for 5, 10, 15, 20 and 30
// bands (and the white-middle layouts), the continuous map, and the generated maps of
// the schemes 4 to 9. True colour keeps one colour per band; the palette form expands
// every band into a ramp of pre-shaded entries.
#include "graphics/rendering/colour_maps.h"

#include "graphics/rendering/colour_tables.h"
#include "results/contours_animation.h"

#include <algorithm>
#include <cmath>

int32_t contourStops[31][3];
int16_t contourStopCount = 0;

// Band colours of the layouts 14 and 15, in every scheme 0 to 3.
const uint16_t fifteenColorTable[15][3] = {
    {0x0000, 0x0000, 0x7FFF}, {0x0000, 0x0000, 0xBFFF}, {0x0000, 0x0000, 0xFFFF}, {0x0000, 0x3FFF, 0xFFFF},
    {0x0000, 0x7FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF}, {0x0000, 0xFFFF, 0xFFFF}, {0xBFFF, 0xFFFF, 0xBFFF},
    {0xFFFF, 0xFFFF, 0x0000}, {0xFFFF, 0xBFFF, 0x0000}, {0xFFFF, 0x7FFF, 0x0000}, {0xFFFF, 0x3FFF, 0x0000},
    {0xFFFF, 0x0000, 0x0000}, {0xBFFF, 0x0000, 0x0000}, {0x7FFF, 0x0000, 0x0000}};

namespace {

// Stops by band count, scheme 0 "Rainbow", 1 "Soft", 2 "Hard", 3 "Strong"; band 1 first.
const uint16_t stops5[4][5][3] = {
    // Rainbow
    {
        {0x0000, 0x7FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF}, {0x7FFF, 0xFFFF, 0x7FFF}, {0xFFFF, 0xBFFF, 0x0000},
        {0xFFFF, 0x7FFF, 0x0000},
    },
    // Soft
    {
        {0x4FFF, 0x7FFF, 0xFFFF}, {0x7FFF, 0xBFFF, 0xFFFF}, {0xBFFF, 0xFFFF, 0xBFFF}, {0xFFFF, 0xBFFF, 0x7FFF},
        {0xFFFF, 0x7FFF, 0x4FFF},
    },
    // Hard
    {
        {0x0000, 0x3FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF}, {0x7FFF, 0xFFFF, 0x7FFF}, {0xFFFF, 0xBFFF, 0x0000},
        {0xFFFF, 0x3FFF, 0x0000},
    },
    // Strong
    {
        {0x0000, 0x0000, 0xFFFF}, {0x0000, 0x7FFF, 0xFFFF}, {0x7FFF, 0xFFFF, 0x7FFF}, {0xFFFF, 0x7FFF, 0x0000},
        {0xFFFF, 0x0000, 0x0000},
    },
};
const uint16_t stops10[4][10][3] = {
    // Rainbow
    {
        {0x0000, 0x1000, 0xEFFF}, {0x1FFF, 0x7FFF, 0xFFFF}, {0x2FFF, 0xBFFF, 0xFFFF}, {0x3FFF, 0xDFFF, 0xFFFF},
        {0x4FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x4FFF}, {0xFFFF, 0xDFFF, 0x3FFF}, {0xFFFF, 0xBFFF, 0x2FFF},
        {0xFFFF, 0x7FFF, 0x1FFF}, {0xEFFF, 0x1000, 0x0000},
    },
    // Soft
    {
        {0x1000, 0x7FFF, 0xFFFF}, {0x2FFF, 0xBFFF, 0xFFFF}, {0x3FFF, 0xDFFF, 0xFFFF}, {0x4FFF, 0xF001, 0xFFFF},
        {0x7FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x7FFF}, {0xFFFF, 0xF001, 0x4FFF}, {0xFFFF, 0xDFFF, 0x3FFF},
        {0xFFFF, 0xBFFF, 0x2FFF}, {0xFFFF, 0x7FFF, 0x1000},
    },
    // Hard
    {
        {0x0000, 0x0000, 0xEFFF}, {0x0000, 0x4FFF, 0xFFFF}, {0x0000, 0x7FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF},
        {0x0000, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x0000}, {0xFFFF, 0xBFFF, 0x0000}, {0xFFFF, 0x7FFF, 0x0000},
        {0xFFFF, 0x4FFF, 0x0000}, {0xEFFF, 0x0000, 0x0000},
    },
    // Strong
    {
        {0x0000, 0x1000, 0xBFFF}, {0x0000, 0x1FFF, 0xDFFF}, {0x0000, 0x3FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF},
        {0x0000, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x0000}, {0xFFFF, 0xBFFF, 0x0000}, {0xFFFF, 0x3FFF, 0x0000},
        {0xDFFF, 0x1FFF, 0x0000}, {0xBFFF, 0x1000, 0x0000},
    },
};
const uint16_t stops20[4][20][3] = {
    // Rainbow
    {
        {0x0000, 0x0000, 0xDFFF}, {0x0FFF, 0x1FFF, 0xFFFF}, {0x1FFF, 0x3FFF, 0xFFFF}, {0x2FFF, 0x5FFF, 0xFFFF},
        {0x3FFF, 0x7FFF, 0xFFFF}, {0x4FFF, 0x9FFF, 0xFFFF}, {0x5FFF, 0xBFFF, 0xFFFF}, {0x7000, 0xDFFF, 0xFFFF},
        {0x7FFF, 0xFFFF, 0xFFFF}, {0xBFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xBFFF}, {0xFFFF, 0xFFFF, 0x7FFF},
        {0xFFFF, 0xDFFF, 0x7000}, {0xFFFF, 0xBFFF, 0x5FFF}, {0xFFFF, 0x9FFF, 0x4FFF}, {0xFFFF, 0x7FFF, 0x3FFF},
        {0xFFFF, 0x5FFF, 0x2FFF}, {0xFFFF, 0x3FFF, 0x1FFF}, {0xFFFF, 0x1FFF, 0x0FFF}, {0xDFFF, 0x0000, 0x0000},
    },
    // Soft
    {
        {0x0000, 0x0000, 0xDFFF}, {0x1800, 0x1FFF, 0xFFFF}, {0x2FFF, 0x3FFF, 0xFFFF}, {0x47FF, 0x5FFF, 0xFFFF},
        {0x5FFF, 0x7FFF, 0xFFFF}, {0x77FF, 0x9FFF, 0xFFFF}, {0x8FFF, 0xBFFF, 0xFFFF}, {0xA7FF, 0xDFFF, 0xFFFF},
        {0xBFFF, 0xFFFF, 0xFFFF}, {0xDFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xDFFF}, {0xFFFF, 0xFFFF, 0xBFFF},
        {0xFFFF, 0xDFFF, 0xA7FF}, {0xFFFF, 0xBFFF, 0x8FFF}, {0xFFFF, 0x9FFF, 0x77FF}, {0xFFFF, 0x7FFF, 0x5FFF},
        {0xFFFF, 0x5FFF, 0x47FF}, {0xFFFF, 0x3FFF, 0x2FFF}, {0xFFFF, 0x1FFF, 0x1800}, {0xDFFF, 0x0000, 0x0000},
    },
    // Hard
    {
        {0x0000, 0x0000, 0xDFFF}, {0x0000, 0x1FFF, 0xFFFF}, {0x0000, 0x3FFF, 0xFFFF}, {0x0000, 0x5FFF, 0xFFFF},
        {0x0000, 0x7FFF, 0xFFFF}, {0x0000, 0x9FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF}, {0x0000, 0xDFFF, 0xFFFF},
        {0x0000, 0xFFFF, 0xFFFF}, {0x7FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x7FFF}, {0xFFFF, 0xFFFF, 0x0000},
        {0xFFFF, 0xDFFF, 0x0000}, {0xFFFF, 0xBFFF, 0x0000}, {0xFFFF, 0x9FFF, 0x0000}, {0xFFFF, 0x7FFF, 0x0000},
        {0xFFFF, 0x5FFF, 0x0000}, {0xFFFF, 0x3FFF, 0x0000}, {0xFFFF, 0x1FFF, 0x0000}, {0xDFFF, 0x0000, 0x0000},
    },
    // Strong
    {
        {0x0000, 0x0000, 0x7FFF}, {0x0000, 0x0000, 0xBFFF}, {0x0000, 0x0000, 0xFFFF}, {0x0000, 0x2FFF, 0xFFFF},
        {0x0000, 0x5FFF, 0xFFFF}, {0x0000, 0x7FFF, 0xFFFF}, {0x0000, 0x9FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF},
        {0x0000, 0xFFFF, 0xFFFF}, {0x8FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x8FFF}, {0xFFFF, 0xFFFF, 0x0000},
        {0xFFFF, 0xBFFF, 0x0000}, {0xFFFF, 0x9FFF, 0x0000}, {0xFFFF, 0x7FFF, 0x0000}, {0xFFFF, 0x5FFF, 0x0000},
        {0xFFFF, 0x2FFF, 0x0000}, {0xFFFF, 0x0000, 0x0000}, {0xBFFF, 0x0000, 0x0000}, {0x7FFF, 0x0000, 0x0000},
    },
};
const uint16_t stops30[4][30][3] = {
    // Rainbow
    {
        {0x0000, 0x0000, 0xAFFF}, {0x0000, 0x0000, 0xC7FF}, {0x0000, 0x0000, 0xDFFF}, {0x0000, 0x17A5, 0xF7FF},
        {0x0FFF, 0x2FA5, 0xFFFF}, {0x1FFF, 0x47A5, 0xFFFF}, {0x2FFF, 0x5FA5, 0xFFFF}, {0x2FFF, 0x73A5, 0xFFFF},
        {0x2FFF, 0x87A5, 0xFFFF}, {0x2FFF, 0x9BA5, 0xFFFF}, {0x2FFF, 0xAFA5, 0xFFFF}, {0x2FFF, 0xC3A5, 0xFFFF},
        {0x2FFF, 0xD7FF, 0xFFFF}, {0x2FFF, 0xEBFF, 0xFFFF}, {0x9FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x9FFF},
        {0xFFFF, 0xEBFF, 0x2FFF}, {0xFFFF, 0xD7FF, 0x2FFF}, {0xFFFF, 0xC3A5, 0x2FFF}, {0xFFFF, 0xAFA5, 0x2FFF},
        {0xFFFF, 0x9BA5, 0x2FFF}, {0xFFFF, 0x87A5, 0x2FFF}, {0xFFFF, 0x73A5, 0x2FFF}, {0xFFFF, 0x5FA5, 0x2FFF},
        {0xFFFF, 0x47A5, 0x1FFF}, {0xFFFF, 0x2FA5, 0x0FFF}, {0xF7FF, 0x17A5, 0x0000}, {0xDFFF, 0x0000, 0x0000},
        {0xC7FF, 0x0000, 0x0000}, {0xAFFF, 0x0000, 0x0000},
    },
    // Soft
    {
        {0x0000, 0x2FFF, 0xAFFF}, {0x0000, 0x3FFF, 0xC7FF}, {0x0000, 0x5011, 0xDFFF}, {0x0000, 0x6001, 0xF7FF},
        {0x0FFF, 0x6FFF, 0xFFFF}, {0x1FFF, 0x7FFF, 0xFFFF}, {0x2FFF, 0x8FFF, 0xFFFF}, {0x2FFF, 0x9FFF, 0xFFFF},
        {0x2FFF, 0xAFFF, 0xFFFF}, {0x2FFF, 0xBFFF, 0xFFFF}, {0x2FFF, 0xCFFF, 0xFFFF}, {0x2FFF, 0xDFFF, 0xFFFF},
        {0x2FFF, 0xEBFF, 0xFFFF}, {0x2FFF, 0xF7FF, 0xFFFF}, {0x9FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x9FFF},
        {0xFFFF, 0xF7FF, 0x2FFF}, {0xFFFF, 0xEBFF, 0x2FFF}, {0xFFFF, 0xDFFF, 0x2FFF}, {0xFFFF, 0xCFFF, 0x2FFF},
        {0xFFFF, 0xBFFF, 0x2FFF}, {0xFFFF, 0xAFFF, 0x2FFF}, {0xFFFF, 0x9FFF, 0x2FFF}, {0xFFFF, 0x8FFF, 0x2FFF},
        {0xFFFF, 0x7FFF, 0x1FFF}, {0xFFFF, 0x6FFF, 0x0FFF}, {0xF7FF, 0x6001, 0x0000}, {0xDFFF, 0x5011, 0x0000},
        {0xC7FF, 0x3FFF, 0x0000}, {0xAFFF, 0x2FFF, 0x0000},
    },
    // Hard
    {
        {0x0000, 0x0000, 0x7FFF}, {0x0000, 0x0000, 0x97FF}, {0x0000, 0x0000, 0xAFFF}, {0x0000, 0x0000, 0xC7FF},
        {0x1000, 0x1FFF, 0xDFFF}, {0x1FFF, 0x27FF, 0xF7FF}, {0x2FFF, 0x3FFF, 0xFFFF}, {0x2FFF, 0x57FF, 0xFFFF},
        {0x2FFF, 0x6FFF, 0xFFFF}, {0x2FFF, 0x87FF, 0xFFFF}, {0x2FFF, 0x9FFF, 0xFFFF}, {0x2FFF, 0xB7FF, 0xFFFF},
        {0x2FFF, 0xCFFF, 0xFFFF}, {0x2FFF, 0xE7FF, 0xFFFF}, {0x9FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x9FFF},
        {0xFFFF, 0xE7FF, 0x2FFF}, {0xFFFF, 0xCFFF, 0x2FFF}, {0xFFFF, 0xB7FF, 0x2FFF}, {0xFFFF, 0x9FFF, 0x2FFF},
        {0xFFFF, 0x87FF, 0x2FFF}, {0xFFFF, 0x6FFF, 0x2FFF}, {0xFFFF, 0x57FF, 0x2FFF}, {0xFFFF, 0x3FFF, 0x2FFF},
        {0xF7FF, 0x27FF, 0x1FFF}, {0xDFFF, 0x1FFF, 0x0000}, {0xC7FF, 0x0000, 0x0000}, {0xAFFF, 0x0000, 0x0000},
        {0x97FF, 0x0000, 0x0000}, {0x7FFF, 0x0000, 0x0000},
    },
    // Strong
    {
        {0x0000, 0x0000, 0x3FFF}, {0x0000, 0x0000, 0x5FFF}, {0x0000, 0x0000, 0x7FFF}, {0x0000, 0x0000, 0x9FFF},
        {0x0000, 0x0000, 0xBFFF}, {0x0000, 0x0000, 0xDFFF}, {0x0000, 0x0000, 0xFFFF}, {0x0000, 0x3FFF, 0xFFFF},
        {0x0000, 0x5FFF, 0xFFFF}, {0x0000, 0x7FFF, 0xFFFF}, {0x0000, 0x9FFF, 0xFFFF}, {0x0000, 0xBFFF, 0xFFFF},
        {0x0000, 0xDFFF, 0xFFFF}, {0x0000, 0xFFFF, 0xFFFF}, {0x9FFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0x9FFF},
        {0xFFFF, 0xFFFF, 0x0000}, {0xFFFF, 0xDFFF, 0x0000}, {0xFFFF, 0xBFFF, 0x0000}, {0xFFFF, 0x9FFF, 0x0000},
        {0xFFFF, 0x7FFF, 0x0000}, {0xFFFF, 0x5FFF, 0x0000}, {0xFFFF, 0x3FFF, 0x0000}, {0xFFFF, 0x0000, 0x0000},
        {0xDFFF, 0x0000, 0x0000}, {0xBFFF, 0x0000, 0x0000}, {0x9FFF, 0x0000, 0x0000}, {0x7FFF, 0x0000, 0x0000},
        {0x5FFF, 0x0000, 0x0000}, {0x3FFF, 0x0000, 0x0000},
    },
};

struct ContinuousSegment {
    int32_t first, last;
    int32_t start[3], change[3];
};
// Segments of the continuous map: first and last entry, first colour, change per entry.
const ContinuousSegment continuousSegments[4][2][7] = {
    {
        // Rainbow, white middle off
        {{1, 44, {65535, 0, 0}, {0, 1310, 0}},
         {45, 51, {65535, 57640, 6143}, {0, 1310, 6144}},
         {52, 53, {65535, 64190, 49151}, {-22528, -1310, 16384}},
         {54, 59, {36863, 61570, 65535}, {-6144, -1310, 0}},
         {60, 100, {0, 53710, 65535}, {0, -1310, 0}}},
        // Rainbow, white middle on
        {{1, 44, {65535, 0, 0}, {0, 1310, 0}},
         {45, 51, {65535, 57640, 8191}, {0, 1310, 8192}},
         {52, 59, {65535, 64190, 65535}, {-8192, -1310, 0}},
         {60, 100, {0, 53710, 65535}, {0, -1310, 0}}},
    },
    {
        // Soft, white middle off
        {{1, 44, {65535, 16383, 0}, {0, 983, 0}},
         {45, 51, {65535, 59635, 6143}, {0, 983, 6144}},
         {52, 53, {65535, 64550, 49151}, {-22528, -983, 16384}},
         {54, 59, {36863, 62584, 65535}, {-6144, -983, 0}},
         {60, 100, {0, 56686, 65535}, {0, -983, 0}}},
        // Soft, white middle on
        {{1, 44, {65535, 16383, 0}, {0, 983, 0}},
         {45, 51, {65535, 59635, 8191}, {0, 983, 8192}},
         {52, 59, {65535, 64550, 65535}, {-8192, -983, 0}},
         {60, 100, {0, 56686, 65535}, {0, -983, 0}}},
    },
    {
        // Hard, white middle off
        {{1, 46, {65535, 0, 0}, {0, 1310, 0}},
         {47, 51, {65535, 60260, 2047}, {0, 1310, 6144}},
         {52, 53, {65535, 64190, 32767}, {-38912, -1310, 32768}},
         {54, 57, {20479, 61570, 65535}, {-6144, -1310, 0}},
         {58, 100, {0, 56330, 65535}, {0, -1310, 0}}},
        // Hard, white middle on
        {{1, 44, {65535, 0, 0}, {0, 1310, 0}},
         {45, 51, {65535, 57640, 8191}, {0, 1310, 8192}},
         {52, 59, {65535, 64190, 65535}, {-8192, -1310, 0}},
         {60, 100, {0, 53710, 65535}, {0, -1310, 0}}},
    },
    {
        // Strong, white middle off
        {{1, 16, {50175, 0, 0}, {1024, 0, 0}},
         {17, 46, {65535, 0, 0}, {0, 1872, 0}},
         {47, 51, {65535, 56160, 2047}, {0, 1872, 6144}},
         {52, 53, {65535, 63648, 32767}, {-38912, -1872, 32768}},
         {54, 57, {20479, 59904, 65535}, {-6144, -1872, 0}},
         {58, 86, {0, 52416, 65535}, {0, -1872, 0}},
         {87, 100, {0, 0, 65535}, {0, 0, -1024}}},
        // Strong, white middle on
        {{1, 16, {50175, 0, 0}, {1024, 0, 0}},
         {17, 44, {65535, 0, 0}, {0, 1872, 0}},
         {45, 51, {65535, 52416, 8191}, {0, 1872, 8192}},
         {52, 59, {65535, 63648, 65535}, {-8192, -1872, 0}},
         {60, 86, {0, 48672, 65535}, {0, -1872, 0}},
         {87, 100, {0, 0, 65535}, {0, 0, -1024}}},
    },
};

constexpr uint16_t whiteMiddleStop = 0xEFFF;
constexpr int32_t full = 65535;

// The layout of the palette ramps of a band count (the L of setContourBandLayout).
struct PaletteLayout {
    int16_t bands;
    int32_t shades, divisor, offset, stride;   // L, D, M, S
    int32_t greyStart, greyStep;               // greyStep 0: no grey ramp
};
const PaletteLayout paletteLayouts[] = {
    {5, 40, 54, 14, 1, 17407, 1024},  {10, 22, 32, 10, 1, 28671, 1536}, {11, 22, 32, 10, 1, 28671, 1536},
    {15, 16, 64, 16, 3, 0, 0},        {20, 11, 16, 5, 1, 20479, 4096},  {21, 11, 16, 5, 1, 20479, 4096},
    {30, 7, 32, 11, 3, 22527, 6144},  {31, 7, 32, 11, 3, 22527, 6144}};

const PaletteLayout& layoutOf(int16_t bands) {
    for (const PaletteLayout& l : paletteLayouts)
        if (l.bands == bands) return l;
    return paletteLayouts[0];
}

int16_t schemeRow() {
    int16_t s = ContourSettings.colorScheme;
    return s >= 1 && s <= 3 ? s : 0;
}

void copyStops(const uint16_t (*stops)[3], int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        for (int ch = 0; ch < 3; ++ch) contourStops[k][ch] = stops[k][ch];
    contourStopCount = (int16_t)count;
}

// The stop that goes to position k of n, by the reverse option.
int32_t stopAt(int32_t k, int32_t n) { return ContourSettings.reverseScaleBand ? n - 1 - k : k; }

void buildTrueColorBands(int16_t id, const int32_t (*stops)[3], int32_t n) {
    beginTrueColorMap(id);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t* s = stops[stopAt(k, n)];
        setTrueColorEntryRgb((int16_t)(k + 1), (uint16_t)s[0], (uint16_t)s[1], (uint16_t)s[2]);
    }
}

void buildPaletteBands(int16_t id, const int32_t (*stops)[3], int32_t n, const PaletteLayout& layout) {
    colorMapId = id;
    beginPaletteEntries(colorMapBase);
    if (layout.greyStep)
        for (int32_t k = 0; k < layout.shades; ++k) {
            int32_t g = layout.greyStart + layout.greyStep * k;
            appendPaletteEntry(g, g, g);
        }
    for (int32_t k = 0; k < n; ++k) {
        const int32_t* s = stops[stopAt(k, n)];
        int32_t unit[3], base[3];
        for (int ch = 0; ch < 3; ++ch) {
            unit[ch] = (s[ch] + 1) / layout.divisor;
            base[ch] = layout.offset * unit[ch];
            if (base[ch] > 0) base[ch] -= 1;
        }
        for (int32_t j = 1; j <= layout.shades; ++j) {
            int32_t e[3];
            for (int ch = 0; ch < 3; ++ch) e[ch] = s[ch] == 0 ? 0 : base[ch] + j * layout.stride * unit[ch];
            appendPaletteEntry(e[0], e[1], e[2]);
        }
    }
    writePaletteEntries(true);
}

void buildBandMap(int16_t id, int16_t bandCount) {
    if (!isColorMapTarget()) return;
    loadContourStops(bandCount);
    if (paletteColorMode == 1) buildPaletteBands(id, contourStops, contourStopCount, layoutOf(bandCount));
    else buildTrueColorBands(id, contourStops, contourStopCount);
}

// ---- The generated maps of the schemes 4 to 9.

double geometricSum(double a, double x) { return (1 - std::pow(a, x)) / (1 - a); }

int32_t capped(double v) { return (int32_t)std::min(v, 65500.0); }

struct GeneratedEntry {
    int32_t m, o, l;
};

void generateGray(int32_t n, GeneratedEntry* out) {
    int32_t h = n == 5 ? 9600 : n == 10 ? 4800 : n == 15 ? 3200 : n == 20 ? 2400 : n == 21 ? 2200
              : n == 30 ? 1600 : 480;
    int32_t l = 16000;
    for (int32_t k = 0; k < n; ++k) {
        out[k] = {l, l, l};
        l = capped(l + h);
    }
}

// Blue (m, o, l) and red (l, o, m): o grows evenly, l by a falling step, m by a rising one.
void generateBlueOrRed(int32_t n, GeneratedEntry* out) {
    double d, c, x1, x2;
    if (n == 5) { d = 0.6; c = 3.0; x1 = x2 = n - 0.7; }
    else if (n == 10) { d = 0.6; c = 2.2; x1 = n - 1; x2 = n - 0.7; }
    else if (n == 15 || n == 20 || n == 21) { d = 0.9; c = 1.8; x1 = n - 1; x2 = n - 0.7; }
    else if (n == 30) { d = 0.9; c = 1.2; x1 = x2 = n - 1; }
    else { d = 0.9; c = 1.06; x1 = x2 = n - 1; }
    double h = 33500 / geometricSum(d, x1), e = 65500 / geometricSum(c, x2), g = 65500 / (n - 0.7);
    int32_t m = 0, o = 0, l = 32000;
    for (int32_t k = 0; k < n; ++k) {
        out[k] = {m, o, l};
        o = capped(o + g);
        l = capped(l + h);
        m = capped(m + e);
        h *= d;
        e *= c;
    }
}

// Blue-green (m, o, l) and red-yellow (l, o, m): l rises first, then o, then m while l falls.
void generateBlueGreenOrRedYellow(int32_t n, GeneratedEntry* out) {
    struct Parameters {
        int32_t n, h, g, e, a, b;
    };
    const Parameters table[] = {{5, 16000, 32000, 40000, 4, 2},    {10, 16000, 16000, 20000, 7, 3},
                                {15, 4000, 8000, 9000, 11, 5},      {20, 4000, 8000, 9000, 14, 6},
                                {21, 4000, 8000, 9000, 15, 6},      {30, 2666, 5333, 6000, 21, 9},
                                {100, 800, 1600, 2000, 70, 30}};
    Parameters p = table[0];
    for (const Parameters& t : table)
        if (t.n == n) p = t;
    int32_t m = 0, o = 0, l = 33500;
    for (int32_t i = 0; i < n; ++i) {
        out[i] = {m, o, l};
        if (i < p.b) {
            l = capped(l + p.h);
        } else if (i < p.a) {
            o = capped(o + p.g);
            l = capped(l + p.h);
        } else {
            m = capped(m + p.e);
            o = capped(o + p.g);
            l = capped(l - p.h);
        }
    }
}

void buildShadeSchemeTrueColor(int16_t bandCount) {
    GeneratedEntry entries[100];
    int16_t scheme = ContourSettings.colorScheme;
    if (scheme == 5 || scheme == 6) generateBlueOrRed(bandCount, entries);
    else if (scheme == 7 || scheme == 8) generateBlueGreenOrRedYellow(bandCount, entries);
    else generateGray(bandCount, entries);
    bool swapped = scheme == 6 || scheme == 8;   // red and red-yellow put l first
    beginTrueColorMap(mapFiveBands);
    for (int32_t k = 0; k < bandCount; ++k) {
        const GeneratedEntry& e = entries[stopAt(k, bandCount)];
        int32_t r = swapped ? e.l : e.m, b = swapped ? e.m : e.l;
        setTrueColorEntryRgb((int16_t)(k + 1), (uint16_t)r, (uint16_t)e.o, (uint16_t)b);
    }
}

void buildShadeSchemePalette(int16_t bandCount) {
    struct Ramps {
        int16_t bands, id;
        int32_t shades, start, delta, step;
    };
    const Ramps table[] = {{5, mapFiveBands, 40, 16384, 6400, 400},       {10, mapTenBands, 22, 0, 3200, 800},
                           {15, mapFifteenBands, 16, 16384, 2304, 1000},  {20, mapTwentyBands, 11, 16384, 1600, 1600},
                           {21, mapTwentyBandsWhiteMiddle, 11, 16384, 1536, 1600},
                           {30, mapThirtyBands, 7, 16384, 1024, 2048},   {100, mapContinuous, 100, 16384, 0, 450}};
    Ramps r = table[0];
    for (const Ramps& t : table)
        if (t.bands == bandCount) r = t;
    colorMapId = r.id;
    beginPaletteEntries(colorMapBase);
    if (bandCount == 100) {
        for (int32_t k = 0; k < 100; ++k) appendPaletteEntry(14335 + 512 * k, 14335 + 512 * k, 14335 + 512 * k);
    } else if (bandCount != 15) {
        const PaletteLayout& layout = layoutOf(bandCount);
        for (int32_t k = 0; k < layout.shades; ++k) {
            int32_t g = layout.greyStart + layout.greyStep * k;
            appendPaletteEntry(g, g, g);
        }
    }
    int32_t ramps = bandCount == 100 ? 1 : bandCount;
    for (int32_t j = 0; j < ramps; ++j)
        for (int32_t k = 0; k < r.shades; ++k) {
            int32_t g = std::min(r.start + j * r.delta + r.step * k, full);
            appendPaletteEntry(g, g, g);
        }
    writePaletteEntries(true);
}

}  // namespace

void loadContourStops(int16_t bandCount) {
    int16_t s = schemeRow();
    switch (bandCount) {
    case 5:
        copyStops(stops5[s], 5);
        if (ContourSettings.whiteMiddle) {
            int32_t white = s <= 1 ? 0xEFFF : s == 2 ? 0xDFFF : 0xBFFF;
            contourStops[2][0] = contourStops[2][1] = contourStops[2][2] = white;
        }
        break;
    case 10: copyStops(stops10[s], 10); break;
    case 20: copyStops(stops20[s], 20); break;
    case 30: copyStops(stops30[s], 30); break;
    case 11: case 21: case 31: {
        int32_t half = (bandCount - 1) / 2;
        const uint16_t(*stops)[3] = bandCount == 11 ? stops10[s] : bandCount == 21 ? stops20[s] : stops30[s];
        copyStops(stops, half);
        contourStops[half][0] = contourStops[half][1] = contourStops[half][2] = whiteMiddleStop;
        for (int32_t k = half; k < 2 * half; ++k)
            for (int ch = 0; ch < 3; ++ch) contourStops[k + 1][ch] = stops[k][ch];
        contourStopCount = bandCount;
        break;
    }
    default: break;
    }
}

void selectFiveBandColorMap() { buildBandMap(mapFiveBands, 5); }
void selectTenBandColorMap() { buildBandMap(mapTenBands, 10); }
void selectTenBandWhiteMiddleColorMap() { buildBandMap(mapTenBandsWhiteMiddle, 11); }
void selectTwentyBandColorMap() { buildBandMap(mapTwentyBands, 20); }
void selectTwentyBandWhiteMiddleColorMap() { buildBandMap(mapTwentyBandsWhiteMiddle, 21); }
void selectThirtyBandColorMap() { buildBandMap(mapThirtyBands, 30); }
void selectThirtyBandWhiteMiddleColorMap() { buildBandMap(mapThirtyBandsWhiteMiddle, 31); }

void selectFifteenBandColorMap() {
    if (!isColorMapTarget()) return;
    int32_t stops[15][3];
    for (int k = 0; k < 15; ++k)
        for (int ch = 0; ch < 3; ++ch) stops[k][ch] = fifteenColorTable[k][ch];
    if (paletteColorMode == 1) buildPaletteBands(mapFifteenBands, stops, 15, layoutOf(15));
    else buildTrueColorBands(mapFifteenBands, stops, 15);
}

void selectContinuousColorMap() {
    if (!isColorMapTarget()) return;
    if (paletteColorMode == 1) {
        colorMapId = mapContinuous;
        beginPaletteEntries(colorMapBase);
        int32_t n[100][3];
        for (int32_t k = 0; k < 100; ++k) appendPaletteEntry(14335 + 512 * k, 14335 + 512 * k, 14335 + 512 * k);
        for (int32_t k = 0; k < 51; ++k) {
            n[k][0] = 1535 + 512 * k;
            n[k][1] = 1023 + 1024 * k;
            n[k][2] = 65535 - 768 * k;
        }
        for (int32_t k = 0; k < 49; ++k) {
            n[51 + k][0] = 27647 + 768 * k;
            n[51 + k][1] = 51199 - 1024 * k;
            n[51 + k][2] = 26367 - 512 * k;
        }
        for (int32_t k = 0; k < 100; ++k) {
            const int32_t* c = n[stopAt(k, 100)];
            appendPaletteEntry(c[0], c[1], c[2]);
        }
        writePaletteEntries(true);
        return;
    }
    int32_t colours[100][3] = {};
    for (const ContinuousSegment& s : continuousSegments[schemeRow()][ContourSettings.whiteMiddle ? 1 : 0]) {
        if (s.first == 0) break;
        for (int32_t e = s.first; e <= s.last; ++e)
            for (int ch = 0; ch < 3; ++ch) colours[e - 1][ch] = s.start[ch] + s.change[ch] * (e - s.first);
    }
    buildTrueColorBands(mapContinuous, colours, 100);
}

void selectShadeSchemeColorMap(int16_t bandCount) {
    if (!isColorMapTarget()) return;
    if (paletteColorMode == 1) buildShadeSchemePalette(bandCount);
    else buildShadeSchemeTrueColor(bandCount);
}
