// The plain text exchange form of meshes and curve outlines (file type code 33): its
// records, the two node numbering conventions, the twelve number formats, a checked reader
// and the writer. Standard library only, so the fuzz target builds it alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t textMeshTypeCode = 33;
constexpr int32_t textMeshMaximumNodes = 20;

// What the file holds and how; reader and writer must agree (the file does not say).
struct TextMeshLayout {
    bool volumes = true, surfaces = true, curves = false;
    bool propertyNumbers = false;
    bool ownNumbering = true;          // false: the alternative convention, corners first
    int16_t numberFormat = 2;          // "0.0000"
};

// The "Format" choices: 0 "0.00" to 5 "0.0000000" fixed, 6 "0.00E00" to 11 "0.0000000E00".
constexpr int16_t textNumberFormatCount = 12;
// Not a choice of the dialog: reals as "%.17g", which read back to the same doubles.
constexpr int16_t textNumberFormatExact = textNumberFormatCount;
const char* textNumberFormatLabel(int16_t index);

struct TextMeshElement {
    int32_t group = 0;
    std::vector<int32_t> nodes;        // 0-based node positions, in the program's own order
    int32_t property = -1;
};

struct TextMesh {
    std::vector<std::array<double, 3>> nodes;
    std::vector<TextMeshElement> surfaces, volumes;
};

// Curve type codes of the curve variant. The quarter ellipse keeps code 10 both ways; the
// net of points that an older reader took code 10 for has a code of its own.
enum TextCurveCode : int16_t {
    textCurveLine = 1, textCurveArc = 2, textCurveCircle = 3, textCurveRectangle = 4, textCurvePolyline = 5,
    textCurveCubicSpline = 6, textCurveBSpline = 7, textCurveBezier = 8, textCurveParabola = 9,
    textCurveQuarterEllipse = 10, textCurveHalfEllipse = 11, textCurveFullEllipse = 12, textCurvePointNet = 13,
};
constexpr int16_t textCurveNetLimit = 40;

struct TextCurve {
    int16_t code = textCurveLine;
    int32_t property = -1;
    std::vector<int32_t> points;       // 0-based point positions (a net: rows x columns, row by row)
    int16_t rows = 0, columns = 0;     // a point net
    double radius = 0;                 // circles
    double shape[2] = {0, 0};          // ellipses
    std::array<double, 3> normal{0, 0, 1};
};

struct TextCurves {
    std::vector<std::array<double, 3>> points;
    std::vector<TextCurve> curves;
};

// The file position of own node i for an element of n nodes (identity for counts without
// mid-side nodes or in the own convention); surface tells a 4-node quadrilateral from a
// tetrahedron, a 6- or 8-node face from a prism or hexahedron.
int32_t alternativeFilePosition(bool surface, int32_t n, int32_t i);
bool isTextSurfaceNodeCount(int32_t n);
bool isTextVolumeNodeCount(int32_t n);

// Readers: false with the reason when the file is not of type 33, ends early, or holds a
// count, node count, or reference its records cannot stand for.
bool parseTextMesh(const char* data, size_t size, const TextMeshLayout& layout, TextMesh& mesh, std::string& refusal);
// *consumed, when given, is where the curves end, for a block that follows them.
bool parseTextCurves(const char* data, size_t size, const TextMeshLayout& layout, TextCurves& curves,
                     std::string& refusal, size_t* consumed = nullptr);

// Writers: one record a line, every number in the chosen format after a blank, so that a
// number filling its width never touches the one before it.
std::string writeTextMesh(const TextMesh& mesh, const TextMeshLayout& layout);
std::string writeTextCurves(const TextCurves& curves, const TextMeshLayout& layout);
// One number as the writers put it.
std::string formatTextInteger(int32_t value, int16_t format);
std::string formatTextReal(double value, int16_t format);
