// Reading and writing the type-33 text form. The reader takes numbers one after another
// (line breaks mean nothing) and checks every count and reference before it is used.
#include "exchange/text_mesh_lines.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One row of the format table. The width and decimals go to snprintf as its "*" arguments, so the
// width is a minimum and a longer number widens its column. Row 2 writes 1.5 as a blank and then
// "1.5000" padded to 11 characters.
struct NumberFormat {
    const char* label;
    int width;
    int decimals;
    bool exponent;
    double zeroBelow;   // fixed-point formats write smaller magnitudes as 0
};

// Indexed by TextMeshLayout::numberFormat, so the order of the rows is part of the interface.
// Index 12, textNumberFormatExact, has no row: formatTextReal handles it before it looks here, and
// integers under it get the width of row 2.
const NumberFormat numberFormats[textNumberFormatCount] = {
    {"0.00", 9, 2, false, 0.001},       {"0.000", 10, 3, false, 0.0001},   {"0.0000", 11, 4, false, 1e-05},
    {"0.00000", 12, 5, false, 1e-06},   {"0.000000", 13, 6, false, 1e-06}, {"0.0000000", 14, 7, false, 1e-06},
    {"0.00E00", 12, 2, true, 0},        {"0.000E00", 13, 3, true, 0},      {"0.0000E00", 14, 4, true, 0},
    {"0.00000E00", 15, 5, true, 0},     {"0.000000E00", 16, 6, true, 0},   {"0.0000000E00", 17, 7, true, 0},
};

// Own-order position i takes file position P[i] in the alternative convention.
const int32_t triangle6[] = {0, 3, 1, 4, 2, 5};
// Corners stand at the even own positions and come from file positions 0 to 3. Own position 1, the
// middle of the first side, comes from file position 4.
const int32_t quadrilateral8[] = {0, 4, 1, 5, 2, 6, 3, 7};
// Own order is the base ring (0 to 5), the three middles towards the apex (6 to 8), then the apex.
// The apex is the fourth corner of the file, hence the 3 at the end.
const int32_t tetrahedron10[] = {0, 4, 1, 5, 2, 6, 7, 8, 9, 3};
// Own order is the base ring, three upright middles, then the top ring. The file puts the six
// corners first, so own position 9, the first top corner, reads file position 3.
const int32_t prism15[] = {0, 6, 1, 7, 2, 8, 9, 10, 11, 3, 12, 4, 13, 5, 14};
// As for the prism with rings of eight: own position 12, the first top corner, reads file position
// 4, and own position 13, the middle after it, reads 16. Each table must stay a permutation,
// because the writer fills its record through it.
const int32_t hexahedron20[] = {0, 8, 1, 9, 2, 10, 3, 11, 12, 13, 14, 15, 4, 16, 5, 17, 6, 18, 7, 19};

// Null means that both conventions agree. The surface flag is needed because 6 and 8 nodes occur
// in both families: 8 is a quadratic quadrilateral or a linear hexahedron, and the latter is not
// reordered.
const int32_t* alternativeOrder(bool surface, int32_t n) {
    if (surface) return n == 6 ? triangle6 : n == 8 ? quadrilateral8 : nullptr;
    return n == 10 ? tetrahedron10 : n == 15 ? prism15 : n == 20 ? hexahedron20 : nullptr;
}

// A cursor over the file's text. Each method takes one number and returns false on failure,
// leaving the reason in refusal, so callers can chain calls with && and stop at the first bad
// number.
class NumberReader {
public:
    // The buffer is borrowed and must outlive the reader. It needs no terminating zero, because p_
    // is compared with end_ before each character is read.
    NumberReader(const char* data, size_t size) : p_(data), end_(data + size) {}

    // The whole word has to be a number: "3.0" is refused because strtoll stops at the point. On
    // failure out keeps its old value.
    bool integer(int32_t& out, const char* what) {
        std::string word;
        if (!next(word, what)) return false;
        char* stop = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // refuse a good number.
        errno = 0;
        long long v = std::strtoll(word.c_str(), &stop, 10);
        if (*stop != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
            fail(what, "is not a whole number");
            return false;
        }
        out = (int32_t)v;
        return true;
    }
    // Like integer(), the word must be used up. strtod also accepts words such as "inf" and "nan";
    // the isfinite test refuses them, so no such value reaches the geometry.
    bool real(double& out, const char* what) {
        std::string word;
        if (!next(word, what)) return false;
        char* stop = nullptr;
        errno = 0;
        double v = std::strtod(word.c_str(), &stop);
        if (*stop != '\0' || errno == ERANGE || !std::isfinite(v)) {
            fail(what, "is not a number");
            return false;
        }
        out = v;
        return true;
    }
    // A count can be no larger than the words left could hold.
    bool count(int32_t& out, const char* what, int32_t wordsPerRecord) {
        if (!integer(out, what)) return false;
        size_t left = (size_t)(end_ - p_);
        // N words need at least N characters and N - 1 separators. Three nodes of 4 words are 12
        // words, at least 23 characters, and 24 > left + 1 refuses any shorter rest. Callers size
        // their arrays from the count, so a huge number must stop here.
        if (out < 0 || (size_t)out * (size_t)wordsPerRecord * 2 > left + 1) {
            fail(what, "is more than the file holds");
            return false;
        }
        return true;
    }
    // Turns the file's 1-based record number into a 0-based index that callers use without a
    // further test. With a limit of 0 every reference is refused.
    bool reference(int32_t& out, int32_t limit, const char* what) {
        if (!integer(out, what)) return false;
        if (out < 1 || out > limit) {
            char text[120];
            std::snprintf(text, sizeof text, "refers to record %d of %d", (int)out, (int)limit);
            fail(what, text);
            return false;
        }
        --out;
        return true;
    }
    void fail(const char* what, const char* why) {
        // The first reason stands, since later failures are usually consequences of it.
        if (!refusal.empty()) return;
        char text[240];
        std::snprintf(text, sizeof text, "The mesh data file is damaged: the %s (number %d of the file) %s.", what,
                      (int)words_, why);
        refusal = text;
    }
    std::string refusal;
    // The argument must be the pointer given to the constructor. The result lies just behind the
    // last word taken, before any white space that follows.
    size_t offset(const char* data) const { return (size_t)(p_ - data); }

private:
    bool next(std::string& word, const char* what) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == '\f' || *p_ == '\v')) ++p_;
        // Counted before the end test, so a missing word has a number too: in a file of five words
        // the missing one is reported as number 6.
        ++words_;
        if (p_ >= end_) {
            fail(what, "is missing: the file ends early");
            return false;
        }
        const char* start = p_;
        while (p_ < end_ && !(*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == '\f' || *p_ == '\v')) ++p_;
        // The copy gives strtoll and strtod the terminating zero that the buffer may lack.
        word.assign(start, p_);
        return true;
    }
    const char* p_;
    const char* end_;
    int32_t words_ = 0;
};

// A wrong code is a valid number, so r.refusal is empty then and the message goes straight to
// refusal. Callers therefore return at once instead of copying r.refusal over it.
bool readTypeCode(NumberReader& r, std::string& refusal) {
    int32_t code = 0;
    if (!r.integer(code, "type code")) {
        refusal = r.refusal;
        return false;
    }
    if (code != textMeshTypeCode) {
        char text[120];
        std::snprintf(text, sizeof text, "Not a mesh data file. The file type code should be %d instead of %d.",
                      (int)textMeshTypeCode, (int)code);
        refusal = text;
        return false;
    }
    return true;
}

// Reads records of number, group, node count, node references and, if the layout has it, a
// property number. The element number is read but not used. On failure out may hold the elements
// read so far; the caller clears it.
bool readElements(NumberReader& r, bool surface, int32_t count, int32_t nodeCount, const TextMeshLayout& layout,
                  std::vector<TextMeshElement>& out) {
    out.reserve((size_t)count);
    std::vector<int32_t> file;
    for (int32_t e = 0; e < count; ++e) {
        TextMeshElement element;
        int32_t number = 0, n = 0;
        if (!r.integer(number, "element number") || !r.integer(element.group, "group number") ||
            !r.integer(n, "node count"))
            return false;
        // Tested before the arrays are sized, so a record can ask for 20 nodes at most.
        if (surface ? !isTextSurfaceNodeCount(n) : !isTextVolumeNodeCount(n)) {
            r.fail("node count", surface ? "is no surface element's" : "is no volume element's");
            return false;
        }
        // The references are first taken in file order, so that the number named in a refusal is
        // the true place in the file, and are reordered afterwards.
        file.assign((size_t)n, 0);
        for (int32_t k = 0; k < n; ++k)
            if (!r.reference(file[(size_t)k], nodeCount, "node reference")) return false;
        element.nodes.resize((size_t)n);
        // Six-node triangle in the alternative convention: the file's 1 2 3 4 5 6 become 0 3 1 4 2
        // 5 in element.nodes.
        for (int32_t i = 0; i < n; ++i)
            element.nodes[(size_t)i] = file[(size_t)(layout.ownNumbering ? i : alternativeFilePosition(surface, n, i))];
        // Without property numbers the element keeps -1, which the import takes as "no property
        // set".
        if (layout.propertyNumbers && !r.integer(element.property, "property number")) return false;
        out.push_back(std::move(element));
    }
    return true;
}

// Any index outside the table, textNumberFormatExact included, falls back to row 2, the layout's
// default.
int16_t validFormat(int16_t f) { return f >= 0 && f < textNumberFormatCount ? f : 2; }

}  // namespace

const char* textNumberFormatLabel(int16_t index) {
    return index >= 0 && index < textNumberFormatCount ? numberFormats[index].label : "";
}

// The 7-node surface element has no reordering table, so its nodes keep their order in both
// conventions.
bool isTextSurfaceNodeCount(int32_t n) { return n == 3 || n == 4 || n == 6 || n == 7 || n == 8; }
bool isTextVolumeNodeCount(int32_t n) {
    return n == 4 || n == 6 || n == 8 || n == 10 || n == 12 || n == 15 || n == 16 || n == 20;
}

// Maps an own position to a file position; i must lie in 0 to n - 1. The reader loads from the
// result and the writer stores to it, so a written file reads back in the same order.
int32_t alternativeFilePosition(bool surface, int32_t n, int32_t i) {
    const int32_t* order = alternativeOrder(surface, n);
    return order ? order[i] : i;
}

// Takes the type code, the counts line, the nodes, then surfaces and volumes. The layout decides
// which counts are expected, so a layout other than the writer's shifts the numbers that follow.
bool parseTextMesh(const char* data, size_t size, const TextMeshLayout& layout, TextMesh& mesh, std::string& refusal) {
    mesh = TextMesh{};
    NumberReader r(data, size);
    if (!readTypeCode(r, refusal)) return false;
    int32_t nodes = 0, surfaces = 0, volumes = 0;
    // The last argument is the shortest possible record: 4 words for a node, 6 for a triangle, 7
    // for a tetrahedron. A kind the layout leaves out keeps the count 0, and its readElements call
    // reads nothing.
    bool ok = r.count(nodes, "node count", 4) && (!layout.surfaces || r.count(surfaces, "surface element count", 6)) &&
              (!layout.volumes || r.count(volumes, "volume element count", 7));
    if (ok) {
        mesh.nodes.resize((size_t)nodes);
        for (int32_t i = 0; ok && i < nodes; ++i) {
            // The node number is skipped: references mean the position in the list, so nodes
            // numbered 10 and 20 are still referred to as 1 and 2.
            int32_t number = 0;
            auto& p = mesh.nodes[(size_t)i];
            ok = r.integer(number, "node number") && r.real(p[0], "node coordinate") && r.real(p[1], "node coordinate") &&
                 r.real(p[2], "node coordinate");
        }
    }
    ok = ok && readElements(r, true, surfaces, nodes, layout, mesh.surfaces) &&
         readElements(r, false, volumes, nodes, layout, mesh.volumes);
    if (!ok) {
        refusal = r.refusal;
        mesh = TextMesh{};
    }
    return ok;
}

// A curve record is number, type code, optional property number, then what the code calls for. The
// property number comes before the points here, whereas an element record ends with it.
bool parseTextCurves(const char* data, size_t size, const TextMeshLayout& layout, TextCurves& out,
                     std::string& refusal, size_t* consumed) {
    out = TextCurves{};
    NumberReader r(data, size);
    if (!readTypeCode(r, refusal)) return false;
    int32_t pointCount = 0, curveCount = 0;
    bool ok = r.count(pointCount, "point count", 4) && r.count(curveCount, "curve count", 4);
    if (ok) {
        out.points.resize((size_t)pointCount);
        for (int32_t i = 0; ok && i < pointCount; ++i) {
            int32_t number = 0;
            auto& p = out.points[(size_t)i];
            ok = r.integer(number, "point number") && r.real(p[0], "point coordinate") &&
                 r.real(p[1], "point coordinate") && r.real(p[2], "point coordinate");
        }
    }
    // n is bounded wherever this is called: fixed at 1 to 3, up to 32767 for counted curves, or up
    // to 40 x 40 for a net.
    auto references = [&](TextCurve& c, int32_t n) {
        c.points.resize((size_t)n);
        for (int32_t k = 0; k < n; ++k)
            if (!r.reference(c.points[(size_t)k], pointCount, "point reference")) return false;
        return true;
    };
    auto normal = [&](TextCurve& c) {
        return r.real(c.normal[0], "normal") && r.real(c.normal[1], "normal") && r.real(c.normal[2], "normal");
    };
    for (int32_t i = 0; ok && i < curveCount; ++i) {
        TextCurve c;
        int32_t number = 0, code = 0;
        ok = r.integer(number, "curve number") && r.integer(code, "curve type code") &&
             (!layout.propertyNumbers || r.integer(c.property, "property number"));
        if (!ok) break;
        c.code = (int16_t)code;
        // The switch uses the full 32-bit code, not the narrowed c.code: 65537 would narrow to 1
        // and pass for a line.
        switch (code) {
        case textCurveLine:
        case textCurveRectangle: ok = references(c, 2); break;
        case textCurveArc: ok = references(c, 3) && normal(c); break;
        case textCurveCircle: ok = references(c, 1) && r.real(c.radius, "radius") && normal(c); break;
        case textCurvePolyline:
        case textCurveCubicSpline:
        case textCurveBSpline:
        case textCurveBezier:
        case textCurveParabola: {
            int32_t n = 0;
            ok = r.integer(n, "point count of a curve");
            if (ok && (n < 2 || n > 32767)) {
                r.fail("point count of a curve", "is outside 2 to 32767");
                ok = false;
            }
            ok = ok && references(c, n);
            break;
        }
        case textCurveQuarterEllipse:
        case textCurveHalfEllipse:
        case textCurveFullEllipse:
            ok = references(c, 3) && r.real(c.shape[0], "ellipse shape value") &&
                 r.real(c.shape[1], "ellipse shape value") && normal(c);
            break;
        case textCurvePointNet: {
            int32_t rows = 0, columns = 0;
            ok = r.integer(rows, "net row count") && r.integer(columns, "net column count");
            // Both sides are checked before they are multiplied or narrowed, so a net asks for at
            // most 1600 references.
            if (ok && (rows < 1 || columns < 1 || rows > textCurveNetLimit || columns > textCurveNetLimit)) {
                r.fail("net size", "is outside 1 to 40 points a side");
                ok = false;
            }
            c.rows = (int16_t)rows;
            c.columns = (int16_t)columns;
            ok = ok && references(c, rows * columns);
            break;
        }
        default: r.fail("curve type code", "is none of 1 to 13"); ok = false;
        }
        if (ok) out.curves.push_back(std::move(c));
    }
    if (!ok) {
        refusal = r.refusal;
        out = TextCurves{};
    }
    // A following block starts at this offset, usually with the line break that ends the last
    // curve.
    if (consumed) *consumed = ok ? r.offset(data) : 0;
    return ok;
}

// In format 2 the type code 33 becomes ten blanks and "33": the separating blank and a field of
// 11.
std::string formatTextInteger(int32_t value, int16_t format) {
    char text[48];
    std::snprintf(text, sizeof text, " %*d", numberFormats[validFormat(format)].width, (int)value);
    return text;
}

std::string formatTextReal(double value, int16_t format) {
    // Has to come before validFormat, which would turn this index into "0.0000" and lose digits.
    if (format == textNumberFormatExact) {
        char exact[40];
        std::snprintf(exact, sizeof exact, " %.17g", value);
        return exact;
    }
    const NumberFormat& f = numberFormats[validFormat(format)];
    // In format 0 a value of -0.0005 would otherwise print as "-0.00"; it is written as "0.00".
    if (!f.exponent && std::fabs(value) < f.zeroBelow) value = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, f.exponent ? " %*.*E" : " %*.*f", f.width, f.decimals, value);
    return text;
}

// Writes in the order in which parseTextMesh reads, with records numbered from 1 by position. The
// flags of the layout, not the list sizes, decide which counts appear, so an empty list still
// writes a 0.
std::string writeTextMesh(const TextMesh& mesh, const TextMeshLayout& layout) {
    const int16_t f = layout.numberFormat;
    std::string out = formatTextInteger(textMeshTypeCode, f) + "\n";
    out += formatTextInteger((int32_t)mesh.nodes.size(), f);
    if (layout.surfaces) out += formatTextInteger((int32_t)mesh.surfaces.size(), f);
    if (layout.volumes) out += formatTextInteger((int32_t)mesh.volumes.size(), f);
    out += "\n";
    for (size_t i = 0; i < mesh.nodes.size(); ++i) {
        out += formatTextInteger((int32_t)i + 1, f);
        for (double c : mesh.nodes[i]) out += formatTextReal(c, f);
        out += "\n";
    }
    auto elements = [&](const std::vector<TextMeshElement>& list, bool surface) {
        for (size_t e = 0; e < list.size(); ++e) {
            const TextMeshElement& el = list[e];
            int32_t n = (int32_t)el.nodes.size();
            out += formatTextInteger((int32_t)e + 1, f) + formatTextInteger(el.group, f) + formatTextInteger(n, f);
            // File position j holds the own node that takes it.
            std::vector<int32_t> file((size_t)n);
            // The inverse of the reader's step: own node 1 of an 8-node quadrilateral goes to file
            // position 4.
            for (int32_t i = 0; i < n; ++i)
                file[(size_t)(layout.ownNumbering ? i : alternativeFilePosition(surface, n, i))] = el.nodes[(size_t)i];
            for (int32_t k : file) out += formatTextInteger(k + 1, f);
            if (layout.propertyNumbers) out += formatTextInteger(el.property, f);
            out += "\n";
        }
    };
    if (layout.surfaces) elements(mesh.surfaces, true);
    if (layout.volumes) elements(mesh.volumes, false);
    return out;
}

std::string writeTextCurves(const TextCurves& curves, const TextMeshLayout& layout) {
    const int16_t f = layout.numberFormat;
    std::string out = formatTextInteger(textMeshTypeCode, f) + "\n";
    out += formatTextInteger((int32_t)curves.points.size(), f) + formatTextInteger((int32_t)curves.curves.size(), f) +
           "\n";
    for (size_t i = 0; i < curves.points.size(); ++i) {
        out += formatTextInteger((int32_t)i + 1, f);
        for (double c : curves.points[i]) out += formatTextReal(c, f);
        out += "\n";
    }
    for (size_t i = 0; i < curves.curves.size(); ++i) {
        const TextCurve& c = curves.curves[i];
        out += formatTextInteger((int32_t)i + 1, f) + formatTextInteger(c.code, f);
        if (layout.propertyNumbers) out += formatTextInteger(c.property, f);
        // The codes 5 to 9 are the ones whose point count the reader expects. The test relies on
        // their being consecutive in TextCurveCode.
        bool counted = c.code >= textCurvePolyline && c.code <= textCurveParabola;
        if (counted) out += formatTextInteger((int32_t)c.points.size(), f);
        if (c.code == textCurvePointNet) out += formatTextInteger(c.rows, f) + formatTextInteger(c.columns, f);
        for (int32_t p : c.points) out += formatTextInteger(p + 1, f);
        if (c.code == textCurveCircle) out += formatTextReal(c.radius, f);
        if (c.code >= textCurveQuarterEllipse && c.code <= textCurveFullEllipse)
            out += formatTextReal(c.shape[0], f) + formatTextReal(c.shape[1], f);
        // The normal ends the record, after a circle's radius or an ellipse's shape values, as
        // parseTextCurves takes them.
        if (c.code == textCurveArc || c.code == textCurveCircle ||
            (c.code >= textCurveQuarterEllipse && c.code <= textCurveFullEllipse))
            for (double v : c.normal) out += formatTextReal(v, f);
        out += "\n";
    }
    return out;
}
