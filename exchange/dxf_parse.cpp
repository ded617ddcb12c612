// The DXF text reader: pairs of a group-code line and exactly one value line (an empty value
// keeps the pairs in step), sections by their SECTION/NAME pairs, entities gathered up to the
// next code-0 pair and then built in world coordinates by the arbitrary-axis algorithm.
#include "exchange/dxf_parse.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

// Reads DXF text into a DxfDrawing of curves, faces, solids and nodes, or refuses it with a
// message. parseDxfText finds the sections and hands each to its reader; the readers draw on one
// PairReader, so every pair is consumed once and in file order. readEntities gathers the pairs of
// one entity and passes them to EntityBuilder, which keeps the state that spans entities: the open
// polyline, the current block and the merged nodes. Block contents are stored beside the real
// geometry, marked with their block's index; an INSERT copies them, and the marked originals are
// removed at the end. Blocks must therefore come before their insertions in the text.
constexpr double pi = 3.141592653589793;

// Curve kinds (geometry/geometry_kinds.h), repeated here so the fuzz target needs no header
// of the geometry folder; the import checks them against the originals.
constexpr int16_t kindLine = 1, kindAcuteArc = 10, kindArc = 11, kindCircle = 16, kindQuarterEllipse = 21,
                  kindHalfEllipse = 22, kindFullEllipse = 23, kindBSpline = 32, kindPolyline = 36;

// Group codes the reader compares.
constexpr int32_t groupName = 2, groupOtherName = 3, groupVariable = 9, groupX = 10, groupY = 20, groupZ = 30;

// These ranges decide how a value line is checked: code 40 must hold a real number and code 70 a
// whole one, while code 2 is in neither range and keeps its text unchecked.
bool isRealCode(int32_t c) {
    return (c >= 10 && c <= 59) || (c >= 140 && c <= 149) || (c >= 210 && c <= 239) || (c >= 1010 && c <= 1059);
}
bool isIntegerCode(int32_t c) {
    return (c >= 60 && c <= 79) || (c >= 90 && c <= 99) || (c >= 170 && c <= 179) || (c >= 280 && c <= 289) ||
           (c >= 1060 && c <= 1071);
}

// Carriage returns are cut as well, so files with CR LF line ends read the same as those with LF
// alone.
std::string trimmed(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    return std::string(begin, end);
}

class PairReader {
public:
    // Keeps pointers into the caller's text and copies nothing, so the text must outlive the
    // reader.
    PairReader(const char* data, size_t size) : cursor_(data), end_(data + size) {}

    // 0 a pair was read; 1 the text ended; -1 the file is damaged (refusal set).
    int next(DxfGroupPair& pair, std::string& refusal) {
        std::string codeText;
        if (!nextLine(codeText)) return 1;
        // Blank lines between pairs (some writers end with one) are not pairs.
        while (codeText.empty()) {
            if (!nextLine(codeText)) return 1;
        }
        // The line of the group code, counted from 1. The value stands on the next line, which is
        // why the messages about bad values add one.
        pair.line = line_;
        char* stop = nullptr;
        errno = 0;
        long code = std::strtol(codeText.c_str(), &stop, 10);
        // The whole line must be a number from 0 to 1071. A stray line "LINE" becomes code 0 with
        // the value "LINE", and no value line is taken for it, so the next line is read as a code
        // again.
        if (stop == codeText.c_str() || *stop != '\0' || errno != 0 || code < 0 || code > 1071) {
            // A code line without a number: code 0 with the line as its value.
            pair.code = 0;
            pair.valueText = codeText;
            return 0;
        }
        pair.code = (int32_t)code;
        if (!nextLine(pair.valueText)) {
            refusal = lineMessage(pair.line, "ends after a group code without its value");
            return -1;
        }
        if (isRealCode(pair.code)) {
            errno = 0;
            double v = std::strtod(pair.valueText.c_str(), &stop);
            // The empty test is needed because strtod stops at once on an empty string, where
            // *stop is already the null character. The finite test turns away "inf" and "nan",
            // which strtod accepts as numbers.
            if (pair.valueText.empty() || *stop != '\0' || errno == ERANGE || !std::isfinite(v)) {
                refusal = lineMessage(pair.line + 1, "holds no number for its group code");
                return -1;
            }
            pair.realValue = v;
        } else if (isIntegerCode(pair.code)) {
            errno = 0;
            long long v = std::strtoll(pair.valueText.c_str(), &stop, 10);
            // Parsed as long long so that a value beyond 32 bits is seen and refused instead of
            // cut: 3000000000 parses well but exceeds INT32_MAX.
            if (pair.valueText.empty() || *stop != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
                refusal = lineMessage(pair.line + 1, "holds no whole number for its group code");
                return -1;
            }
            pair.integerValue = (int32_t)v;
        }
        // Only the number that matches the code's range is set. Callers reuse one pair, so the
        // other number may still be that of an earlier pair and must not be read.
        return 0;
    }

private:
    bool nextLine(std::string& out) {
        // A last line without a newline still counts as a line, while a newline at the very end of
        // the text starts no further one.
        if (cursor_ >= end_) return false;
        const char* start = cursor_;
        while (cursor_ < end_ && *cursor_ != '\n') ++cursor_;
        out = trimmed(start, cursor_);
        if (cursor_ < end_) ++cursor_;
        ++line_;
        return true;
    }
    static std::string lineMessage(int32_t line, const char* what) {
        char text[160];
        std::snprintf(text, sizeof text, "The DXF file is damaged: line %d %s.", (int)line, what);
        return text;
    }
    const char* cursor_;
    const char* end_;
    int32_t line_ = 0;
};

using PairList = std::vector<DxfGroupPair>;

// A 3x3 frame as columns, applied to a vector.
DxfVector applyFrame(const double m[3][3], const DxfVector& p) {
    DxfVector out{};
    // m[0], m[1] and m[2] are the x, y and z axes of the frame in world coordinates, so the result
    // is their sum weighted by the components of p.
    for (int k = 0; k < 3; ++k) out[k] = m[0][k] * p[0] + m[1][k] * p[1] + m[2][k] * p[2];
    return out;
}

DxfVector cross(const DxfVector& a, const DxfVector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const DxfVector& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
DxfVector unit(const DxfVector& a) {
    double l = length(a);
    // A zero vector has no direction and becomes the z axis, which avoids a division by zero.
    if (l <= 0) return {0, 0, 1};
    return {a[0] / l, a[1] / l, a[2] / l};
}

// The placement of one INSERT: world = frame (insertion + R S (p - base)).
struct Placement {
    double frame[3][3];
    DxfVector insertion{}, base{}, scale{1, 1, 1};
    double cosine = 1, sine = 0;

    // For directions such as an ellipse's major axis: scaled, rotated and framed, but not moved by
    // the base or the insertion point.
    DxfVector linear(const DxfVector& d) const {
        double sx = scale[0] * d[0], sy = scale[1] * d[1], sz = scale[2] * d[2];
        DxfVector r{cosine * sx - sine * sy, sine * sx + cosine * sy, sz};
        return applyFrame(frame, r);
    }
    // The order matters: base off, scale, rotate, add the insertion point, then the frame. With
    // base (1,0,0), scale 2, a turn of 90 degrees, insertion (10,0,0) and the default extrusion,
    // point (2,0,0) becomes (1,0,0), (2,0,0), (0,2,0) and at last (10,2,0).
    DxfVector point(const DxfVector& p) const {
        DxfVector d{p[0] - base[0], p[1] - base[1], p[2] - base[2]};
        DxfVector local{scale[0] * d[0], scale[1] * d[1], scale[2] * d[2]};
        DxfVector r{insertion[0] + cosine * local[0] - sine * local[1], insertion[1] + sine * local[0] + cosine * local[1],
                    insertion[2] + local[2]};
        return applyFrame(frame, r);
    }
    // A plane normal goes through the cofactor of the linear part, which keeps it normal to the
    // mapped plane and turns it over in a mirroring insertion.
    DxfVector normal(const DxfVector& n) const {
        // Only the sign of the determinant is used, since unit() removes the size. With scale
        // (-1,1,1) the normal (0,0,1) comes out of the division unchanged and is then turned to
        // (0,0,-1). No scale may be zero here; insert() sees to that.
        double det = scale[0] * scale[1] * scale[2];
        DxfVector s{n[0] / scale[0], n[1] / scale[1], n[2] / scale[2]};
        DxfVector r{cosine * s[0] - sine * s[1], sine * s[0] + cosine * s[1], s[2]};
        DxfVector out = unit(applyFrame(frame, r));
        if (det < 0)
            for (double& k : out) k = -k;
        return out;
    }
};

class EntityBuilder {
public:
    explicit EntityBuilder(DxfDrawing& d) : d_(d) {}

    // Index into the drawing's blocks while a definition is being read, -1 outside one. Each
    // curve, face and solid is stamped with it.
    int32_t currentBlock = -1;

    // Builds one gathered entity; false when the file is refused.
    bool build(const PairList& g) {
        // The first pair is the code 0 pair with the entity's name, so g must not be empty.
        const std::string& name = g[0].valueText;
        // Any entity other than VERTEX closes an open polyline. SEQEND has then done its work,
        // while another entity goes on to be built below, so a polyline without SEQEND does not
        // swallow what follows it. Names not listed below are passed over without an error.
        if (polyline_.active) {
            if (name == "VERTEX") return addVertex(g);
            bool ok = endPolyline();
            if (!ok) return false;
            if (name == "SEQEND") return true;
        }
        if (name == "LINE") buildLine(g);
        else if (name == "ARC") buildArc(g);
        else if (name == "CIRCLE") buildCircle(g);
        else if (name == "ELLIPSE") buildEllipse(g);
        else if (name == "SPLINE") buildSpline(g);
        else if (name == "LWPOLYLINE") buildLightPolyline(g);
        else if (name == "POLYLINE") startPolyline(g);
        else if (name == "3DFACE") buildFace(g);
        else if (name == "BLOCK") startBlock(g);
        else if (name == "ENDBLK") currentBlock = -1;
        else if (name == "INSERT") insert(g);
        return true;
    }

    // The end of a section ends an open polyline too.
    bool finish() { return polyline_.active ? endPolyline() : true; }

private:
    // Searches from the second pair on, and the first match wins. Entities that repeat a code,
    // such as the points of a spline, have to walk the pairs themselves.
    static double real(const PairList& g, int32_t code, double fallback) {
        for (size_t i = 1; i < g.size(); ++i)
            if (g[i].code == code) return g[i].realValue;
        return fallback;
    }
    static int32_t integer(const PairList& g, int32_t code, int32_t fallback) {
        for (size_t i = 1; i < g.size(); ++i)
            if (g[i].code == code) return g[i].integerValue;
        return fallback;
    }
    // The pointer leads into g and holds only as long as the list is unchanged.
    static const std::string* text(const PairList& g, int32_t code) {
        for (size_t i = 1; i < g.size(); ++i)
            if (g[i].code == code) return &g[i].valueText;
        return nullptr;
    }
    // The y and z codes lie 10 and 20 above the x code, so 11 reads 11, 21 and 31. A missing
    // coordinate counts as 0.
    static DxfVector vec(const PairList& g, int32_t code) {
        return {real(g, code, 0), real(g, code + 10, 0), real(g, code + 20, 0)};
    }
    static DxfVector extrusion(const PairList& g) {
        DxfVector e{real(g, 210, 0), real(g, 220, 0), real(g, 230, 1)};
        if (length(e) < 1e-12) return {0, 0, 1};
        return unit(e);
    }

    void add(DxfCurve&& c) {
        c.block = currentBlock;
        d_.curves.push_back(std::move(c));
    }

    void buildLine(const PairList& g) {
        // LINE points are world coordinates whatever its extrusion (which only directs thickness).
        DxfCurve c;
        c.kind = kindLine;
        c.points = {vec(g, 10), vec(g, 11)};
        add(std::move(c));
    }

    // Into (0, 2 pi] by a remainder, not by steps of 2 pi: an angle of 1e52 degrees
    // would take them forever.
    static double wrappedSweep(double a1, double a2) {
        // From 350 to 10 degrees the remainder is -340, which becomes a sweep of 20. Equal angles
        // give 0 and so a full turn.
        double s = std::fmod(a2 - a1, 2 * pi);
        // An angle difference too large for a double makes the remainder NaN; such an arc is taken
        // as a full turn.
        if (!std::isfinite(s)) return 2 * pi;
        if (s <= 0) s += 2 * pi;
        return s;
    }

    void buildArc(const PairList& g) {
        double frame[3][3];
        DxfVector e = extrusion(g);
        buildDxfObjectFrame(e, frame);
        DxfVector c = vec(g, 10);
        double r = real(g, 40, 0);
        // The file gives degrees; the rest of the reader works in radians.
        double a1 = real(g, 50, 0) * pi / 180, a2 = real(g, 51, 360) * pi / 180;
        DxfCurve arc;
        arc.sweep = wrappedSweep(a1, a2);
        // Depends on the sweep being wrapped first. From 0 to 90 degrees the sweep is pi / 2 and
        // gives kindAcuteArc; from 0 to 270 it is 1.5 pi and gives kindArc.
        arc.kind = arc.sweep < pi ? kindAcuteArc : kindArc;
        arc.radius = r;
        // Centre and ends are worked out in the arc's own plane and then taken to world
        // coordinates. The extrusion already is a world vector and serves as the normal unchanged.
        arc.centre = applyFrame(frame, c);
        arc.start = applyFrame(frame, {c[0] + r * std::cos(a1), c[1] + r * std::sin(a1), c[2]});
        arc.end = applyFrame(frame, {c[0] + r * std::cos(a2), c[1] + r * std::sin(a2), c[2]});
        arc.normal = e;
        add(std::move(arc));
    }

    void buildCircle(const PairList& g) {
        double frame[3][3];
        DxfVector e = extrusion(g);
        buildDxfObjectFrame(e, frame);
        DxfVector c = vec(g, 10);
        double r = real(g, 40, 0);
        DxfCurve circle;
        circle.kind = kindCircle;
        circle.radius = r;
        circle.sweep = 2 * pi;
        circle.centre = applyFrame(frame, c);
        // The start lies at angle 0 of the object frame, and the end is the same point.
        circle.start = circle.end = applyFrame(frame, {c[0] + r, c[1], c[2]});
        circle.normal = e;
        add(std::move(circle));
    }

    void buildEllipse(const PairList& g) {
        DxfVector e = extrusion(g);
        // Unlike arcs and circles, an ellipse gives its centre and major axis in world
        // coordinates, so no frame is applied. The axis is relative to the centre.
        DxfVector c = vec(g, 10), a = vec(g, 11);
        double major = length(a);
        // Without a major axis there is neither size nor direction, so the entity adds nothing.
        if (major <= 0) return;
        double ratio = real(g, 40, 1);
        double t1 = real(g, 41, 0), t2 = real(g, 42, 2 * pi);
        // The parameters are radians. From 1.5 pi to 0.5 pi the end moves to 2.5 pi, which gives a
        // sweep of pi and a half ellipse.
        if (t2 < t1) t2 += 2 * pi;
        double s = t2 - t1;
        if (s > 2 * pi) s = 2 * pi;
        DxfVector u = unit(a), v = unit(cross(e, u));
        DxfCurve el;
        // The limits lie a little above pi / 2 and pi, so that a quarter or a half whose
        // parameters were rounded in the file keeps its kind.
        el.kind = s < 0.501 * pi ? kindQuarterEllipse : s < 1.001 * pi ? kindHalfEllipse : kindFullEllipse;
        el.centre = c;
        el.majorAxis = a;
        el.majorRadius = major;
        el.minorRadius = major * ratio;
        el.startParameter = t1;
        el.sweep = s;
        el.normal = e;
        // Captures el by reference and reads its minorRadius, so that must be set before the first
        // call. The angle is the ellipse parameter, measured from the major axis u towards v.
        auto at = [&](double t) {
            DxfVector p{};
            for (int k = 0; k < 3; ++k)
                p[k] = c[k] + major * std::cos(t) * u[k] + el.minorRadius * std::sin(t) * v[k];
            return p;
        };
        el.start = at(t1);
        el.end = el.kind == kindFullEllipse ? el.start : at(t2);
        add(std::move(el));
    }

    // A vertex list of two points or fewer makes a line (one point none).
    void addPointCurve(int16_t kind, std::vector<DxfVector>&& points, bool closed) {
        // Closing repeats the first point at the end. This comes before the count is tested, so a
        // closed pair A, B becomes A, B, A and keeps the given kind instead of turning into a
        // line.
        if (closed && points.size() > 1) points.push_back(points.front());
        if (points.size() < 2) return;
        DxfCurve c;
        c.kind = points.size() == 2 ? kindLine : kind;
        c.points = std::move(points);
        add(std::move(c));
    }

    void buildSpline(const PairList& g) {
        // Control points come as 10, 20, 30 in turn; the announced count (73) is not trusted.
        std::vector<DxfVector> points;
        for (size_t i = 1; i < g.size(); ++i) {
            // Code 10 opens a new point and 20 and 30 complete the latest one. A point without a
            // 30 keeps z = 0, and a 20 or 30 before the first 10 is ignored.
            if (g[i].code == groupX) points.push_back({g[i].realValue, 0, 0});
            else if (g[i].code == groupY && !points.empty()) points.back()[1] = g[i].realValue;
            else if (g[i].code == groupZ && !points.empty()) points.back()[2] = g[i].realValue;
        }
        addPointCurve(kindBSpline, std::move(points), (integer(g, 70, 0) & 1) != 0);
    }

    void buildLightPolyline(const PairList& g) {
        double frame[3][3];
        buildDxfObjectFrame(extrusion(g), frame);
        double elevation = real(g, 38, 0);
        std::vector<DxfVector> points;
        for (size_t i = 1; i < g.size(); ++i) {
            // The vertices carry only x and y; the entity's single elevation gives them all their
            // z.
            if (g[i].code == groupX) points.push_back({g[i].realValue, 0, elevation});
            else if (g[i].code == groupY && !points.empty()) points.back()[1] = g[i].realValue;
        }
        // Only now is each point complete: its x and y come in separate pairs, and the frame needs
        // both.
        for (DxfVector& p : points) p = applyFrame(frame, p);
        addPointCurve(kindPolyline, std::move(points), (integer(g, 70, 0) & 1) != 0);
    }

    // POLYLINE with its VERTEX entities up to SEQEND.
    enum class PolylineKind { curve2d, curve3d, polyface, polygonMesh };
    // What has to last from the POLYLINE entity over its vertices to its end. Which of the lists
    // is filled depends on the kind.
    struct OpenPolyline {
        bool active = false;
        PolylineKind kind = PolylineKind::curve2d;
        bool closed = false;
        double frame[3][3];
        double elevation = 0;
        std::vector<DxfVector> points;
        std::vector<int32_t> faceNodes;   // polyface: the drawing's node of each vertex
        std::vector<std::array<int32_t, 4>> faceRecords;
    } polyline_;

    void startPolyline(const PairList& g) {
        // A fresh state, so no points or face records of the previous polyline carry over.
        polyline_ = OpenPolyline{};
        polyline_.active = true;
        // Bit 1 closes the polyline; 64, 16 and 8 choose the kind, tested in that order, so 64
        // wins if several are set. With none of the three it stays a planar curve.
        int32_t flags = integer(g, 70, 0);
        polyline_.closed = (flags & 1) != 0;
        if (flags & 64) polyline_.kind = PolylineKind::polyface;
        else if (flags & 16) polyline_.kind = PolylineKind::polygonMesh;
        else if (flags & 8) polyline_.kind = PolylineKind::curve3d;
        buildDxfObjectFrame(extrusion(g), polyline_.frame);
        polyline_.elevation = real(g, 30, 0);
    }

    bool addVertex(const PairList& g) {
        DxfVector q = vec(g, 10);
        int32_t flags = integer(g, 70, 0);
        switch (polyline_.kind) {
        case PolylineKind::curve2d:
            // The vertex's own z is not used here: a planar polyline lies at the elevation of its
            // POLYLINE entity.
            polyline_.points.push_back(applyFrame(polyline_.frame, {q[0], q[1], polyline_.elevation}));
            break;
        case PolylineKind::curve3d:
        case PolylineKind::polygonMesh: polyline_.points.push_back(q); break;
        case PolylineKind::polyface:
            // Bit 128 alone marks a face record and 128 with 64 a vertex, so flags of 128 add a
            // face and flags of 192 a node.
            if ((flags & 128) && !(flags & 64)) {
                polyline_.faceRecords.push_back(
                    {integer(g, 71, 0), integer(g, 72, 0), integer(g, 73, 0), integer(g, 74, 0)});
            } else {
                // Polyface vertices are the mesh's own: not merged with other nodes.
                polyline_.faceNodes.push_back((int32_t)d_.nodes.size());
                d_.nodes.push_back(q);
            }
            break;
        }
        return true;
    }

    bool endPolyline() {
        OpenPolyline& p = polyline_;
        // Cleared before anything can fail, so the polyline counts as ended whatever is returned.
        p.active = false;
        switch (p.kind) {
        case PolylineKind::curve2d:
        case PolylineKind::curve3d: addPointCurve(kindPolyline, std::move(p.points), p.closed); break;
        case PolylineKind::polygonMesh: {
            // Vertices by their place in the list, rows of three: 0 1 4 3 below, 9 10 7 6 above.
            if (p.points.size() < 11) break;
            // The highest place used is 10, hence the need for eleven points; a shorter list adds
            // no solid. Corners go through findOrAddNode and so meet those of neighbouring solids
            // and 3DFACE entities in the same section.
            static const int order[8] = {0, 1, 4, 3, 9, 10, 7, 6};
            DxfSolid s;
            for (int k = 0; k < 8; ++k) s.nodes[k] = findOrAddNode(p.points[(size_t)order[k]]);
            s.block = currentBlock;
            d_.solids.push_back(s);
            break;
        }
        case PolylineKind::polyface:
            for (const auto& r : p.faceRecords) {
                DxfFace f;
                for (int k = 0; k < 4; ++k) {
                    // The sign only tells whether an edge is visible, so -3 and 3 both name the
                    // third vertex. Zero marks an unused corner.
                    int32_t n = r[(size_t)k] < 0 ? -r[(size_t)k] : r[(size_t)k];
                    if (n == 0) continue;
                    if (n > (int32_t)p.faceNodes.size()) {
                        // Refuses the whole file and not just this face; false travels through
                        // build() or finish() to parseDxfText.
                        d_.refusal = "The DXF file is damaged: a polyface face names a vertex its mesh does not have.";
                        return false;
                    }
                    // The file counts vertices from 1, the list from 0.
                    int32_t node = p.faceNodes[(size_t)n - 1];
                    bool seen = false;
                    // A repeated corner is dropped: the record 1, 2, 3, 3 becomes a triangle,
                    // while 1, 2, 2, 0 keeps two nodes and is skipped below.
                    for (int j = 0; j < f.nodeCount; ++j) seen = seen || f.nodes[j] == node;
                    if (!seen) f.nodes[f.nodeCount++] = node;
                }
                if (f.nodeCount < 3) {
                    ++d_.skippedFaces;
                    continue;
                }
                f.block = currentBlock;
                d_.faces.push_back(f);
            }
            break;
        }
        return true;
    }

    // Face and solid corners share nodes where they coincide (within 1e-8 in every coordinate).
    int32_t findOrAddNode(const DxfVector& p) {
        auto key = [](const DxfVector& v) {
            // Coordinates are rounded to cells of 1e-6 and hashed. Different cells may share a
            // hash, so same() always has the last word on a match.
            long long x = std::llround(v[0] * 1e6), y = std::llround(v[1] * 1e6), z = std::llround(v[2] * 1e6);
            return (size_t)(x * 73856093LL ^ y * 19349663LL ^ z * 83492791LL);
        };
        auto same = [](const DxfVector& a, const DxfVector& b) {
            return std::fabs(a[0] - b[0]) <= 1e-8 && std::fabs(a[1] - b[1]) <= 1e-8 && std::fabs(a[2] - b[2]) <= 1e-8;
        };
        // Nearby cells too, so points either side of a cell boundary meet.
        for (double dx : {-1e-8, 0.0, 1e-8})
            for (double dy : {-1e-8, 0.0, 1e-8})
                for (double dz : {-1e-8, 0.0, 1e-8}) {
                    // Points at x = 0.499e-6 and 0.501e-6 are only 2e-9 apart but round to cells 0
                    // and 1; the probe shifted by -1e-8 finds the first from the second.
                    auto range = mergedNodes_.equal_range(key({p[0] + dx, p[1] + dy, p[2] + dz}));
                    for (auto it = range.first; it != range.second; ++it)
                        if (same(d_.nodes[(size_t)it->second], p)) return it->second;
                }
        int32_t index = (int32_t)d_.nodes.size();
        d_.nodes.push_back(p);
        // Only nodes made here can be found again. Polyface vertices and the copies made by
        // insertions go straight into the node list and stay separate.
        mergedNodes_.emplace(key(p), index);
        return index;
    }

    void buildFace(const PairList& g) {
        // All four corners are world coordinates. If the third and fourth coincide, the face is a
        // triangle.
        DxfVector c[4] = {vec(g, 10), vec(g, 11), vec(g, 12), vec(g, 13)};
        bool triangle = std::fabs(c[2][0] - c[3][0]) <= 1e-8 && std::fabs(c[2][1] - c[3][1]) <= 1e-8 &&
                        std::fabs(c[2][2] - c[3][2]) <= 1e-8;
        DxfFace f;
        f.nodeCount = triangle ? 3 : 4;
        for (int k = 0; k < f.nodeCount; ++k) f.nodes[k] = findOrAddNode(c[k]);
        f.block = currentBlock;
        d_.faces.push_back(f);
    }

    void startBlock(const PairList& g) {
        DxfBlock b;
        for (size_t i = 1; i < g.size(); ++i)
            if (g[i].code == groupName || g[i].code == groupOtherName) b.name = g[i].valueText;
        b.base = vec(g, 10);
        // Taken before the push, so it is the index of the new block. What follows belongs to this
        // block until ENDBLK or the next BLOCK.
        currentBlock = (int32_t)d_.blocks.size();
        d_.blocks.push_back(std::move(b));
    }

    // One copy of the block's curves, faces and solids through the insertion; copies made
    // inside another block's definition belong to that block, so nested blocks place whole.
    void insert(const PairList& g) {
        const std::string* name = text(g, 2);
        if (!name) return;
        int32_t b = -1;
        // The first block of that name wins, and only blocks read so far are known. An unknown
        // name, or a block that inserts itself, adds nothing.
        for (size_t i = 0; i < d_.blocks.size(); ++i)
            if (d_.blocks[i].name == *name) {
                b = (int32_t)i;
                break;
            }
        if (b < 0 || b == currentBlock) return;
        Placement m;
        buildDxfObjectFrame(extrusion(g), m.frame);
        m.insertion = vec(g, 10);
        m.base = d_.blocks[(size_t)b].base;
        for (int k = 0; k < 3; ++k) {
            double s = real(g, 41 + k, 1);
            // A scale of nearly zero counts as 1. Besides keeping the copy from collapsing, this
            // protects the divisions in Placement::normal.
            m.scale[(size_t)k] = std::fabs(s) < 1e-6 ? 1 : s;
        }
        double theta = real(g, 50, 0) * pi / 180;
        m.cosine = std::cos(theta);
        m.sine = std::sin(theta);

        // The count is fixed before the loop because the copies are appended to the same list.
        // Each item is copied out first, since push_back may move the storage.
        size_t curveCount = d_.curves.size();
        for (size_t i = 0; i < curveCount; ++i) {
            if (d_.curves[i].block != b) continue;
            DxfCurve c = d_.curves[i];
            for (DxfVector& p : c.points) p = m.point(p);
            c.centre = m.point(c.centre);
            c.start = m.point(c.start);
            c.end = m.point(c.end);
            c.radius *= std::fabs(m.scale[0]);
            if (c.kind >= kindQuarterEllipse && c.kind <= kindFullEllipse) {
                DxfVector a = m.linear(c.majorAxis);
                // The ratio is taken before majorRadius is overwritten, so the minor radius keeps
                // its proportion to the mapped major axis.
                double ratio = c.majorRadius > 0 ? c.minorRadius / c.majorRadius : 1;
                c.majorAxis = a;
                c.majorRadius = length(a);
                c.minorRadius = c.majorRadius * ratio;
            }
            c.normal = m.normal(c.normal);
            // The copy belongs to where the INSERT stands: the enclosing block, or -1 for the
            // drawing itself. Only copies with -1 survive the end of the parse.
            c.block = currentBlock;
            d_.curves.push_back(std::move(c));
        }
        // From the block's node to its copy, shared by faces and solids so that corners joined in
        // the block stay joined. A new map for each insertion keeps two placements of one block
        // from sharing nodes.
        std::unordered_map<int32_t, int32_t> copies;
        auto copyNode = [&](int32_t n) {
            auto it = copies.find(n);
            if (it != copies.end()) return it->second;
            int32_t index = (int32_t)d_.nodes.size();
            DxfVector p = m.point(d_.nodes[(size_t)n]);
            d_.nodes.push_back(p);
            copies.emplace(n, index);
            return index;
        };
        size_t faceCount = d_.faces.size();
        for (size_t i = 0; i < faceCount; ++i) {
            if (d_.faces[i].block != b) continue;
            DxfFace f = d_.faces[i];
            for (int k = 0; k < f.nodeCount; ++k) f.nodes[k] = copyNode(f.nodes[k]);
            f.block = currentBlock;
            d_.faces.push_back(f);
        }
        size_t solidCount = d_.solids.size();
        for (size_t i = 0; i < solidCount; ++i) {
            if (d_.solids[i].block != b) continue;
            DxfSolid s = d_.solids[i];
            for (int32_t& n : s.nodes) n = copyNode(n);
            s.block = currentBlock;
            d_.solids.push_back(s);
        }
    }

    DxfDrawing& d_;
    // Lives as long as the builder, which is one section, so corners merge only within that
    // section.
    std::unordered_multimap<size_t, int32_t> mergedNodes_;
};

// The section readers: 0 at its ENDSEC, 2 at the EOF marker, 1 when the text ended, -1 refused.
int readHeader(PairReader& r, DxfDrawing& d) {
    DxfGroupPair p;
    int status;
    while ((status = r.next(p, d.refusal)) == 0) {
        if (p.code == 0 && (p.valueText == "ENDSEC" || p.valueText == "EOF")) return p.valueText == "EOF" ? 2 : 0;
        if (p.code != groupVariable) continue;
        // Copied because the next read overwrites the pair.
        std::string variable = p.valueText;
        if (variable != "$ACADVER" && variable != "$INSUNITS") continue;
        if ((status = r.next(p, d.refusal)) != 0) return status;
        // The variable came without a value and the pair is already the next code 0, so it must be
        // tested for the section's end here or the end would be missed.
        if (p.code == 0) {
            if (p.valueText == "ENDSEC" || p.valueText == "EOF") return p.valueText == "EOF" ? 2 : 0;
            continue;
        }
        if (variable == "$ACADVER") d.versionLabel = dxfVersionLabelOf(p.valueText);
        else if (isIntegerCode(p.code)) d.drawingUnits = p.integerValue;
    }
    return status;
}

int readEntities(PairReader& r, DxfDrawing& d) {
    EntityBuilder builder(d);
    PairList entity;
    DxfGroupPair p;
    int status;
    while ((status = r.next(p, d.refusal)) == 0) {
        if (p.code == 0) {
            // An entity is complete only when the next code 0 arrives, so building runs one entity
            // behind reading. At the section's end this builds the last one before finish() closes
            // an open polyline.
            if (!entity.empty() && !builder.build(entity)) return -1;
            entity.clear();
            if (p.valueText == "ENDSEC" || p.valueText == "EOF") {
                if (!builder.finish()) return -1;
                return p.valueText == "EOF" ? 2 : 0;
            }
        }
        // Pairs before the section's first entity belong to none.
        if (p.code == 0 || !entity.empty()) entity.push_back(p);
    }
    // The text ended inside the section: the unfinished entity is dropped.
    return status;
}

}  // namespace

std::string dxfVersionLabelOf(const std::string& version) {
    static const char* const table[][2] = {
        {"AC1006", "(Version 10)"},       {"AC1009", "(Version 12)"},       {"AC1012", "(Version 13)"},
        {"AC1014", "(Version 14)"},       {"AC1015", "(AutoCAD 2000)"},     {"AC1018", "(AutoCAD 2004)"},
        {"AC1021", "(AutoCAD 2007)"},     {"AC1024", "(AutoCAD 2010)"},     {"AC1027", "(AutoCAD 2013)"},
        {"AC1032", "(AutoCAD 2018)"}};
    for (const auto& row : table)
        if (version == row[0]) return row[1];
    // A version not in the table is shown as the file wrote it.
    return version;
}

void buildDxfObjectFrame(const DxfVector& extrusion, double frame[3][3]) {
    DxfVector n = unit(extrusion);
    // Crossing with the world z axis fails when the normal is almost parallel to it, so the y axis
    // is used when both x and y are below 1/64. The normal (0,0,1) gives back the world axes;
    // (1,0,0) gives x = (0,1,0) and y = (0,0,1).
    DxfVector ax = (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
    ax = unit(ax);
    DxfVector ay = unit(cross(n, ax));
    for (int k = 0; k < 3; ++k) {
        frame[0][k] = ax[(size_t)k];
        frame[1][k] = ay[(size_t)k];
        frame[2][k] = n[(size_t)k];
    }
}

bool parseDxfText(const char* data, size_t size, DxfDrawing& d) {
    // Whatever the drawing held before is dropped, including an old refusal, which the tests below
    // would otherwise take for a new one.
    d = DxfDrawing{};
    PairReader r(data, size);
    DxfGroupPair p;
    int status;
    bool sawEnd = false;
    while ((status = r.next(p, d.refusal)) == 0) {
        if (p.code != 0) continue;
        if (p.valueText == "EOF") {
            sawEnd = true;
            break;
        }
        if (p.valueText != "SECTION") continue;
        // The pair after SECTION names it. If the text ends here, no EOF marker was seen and the
        // file is refused below.
        if ((status = r.next(p, d.refusal)) != 0) break;
        int sectionStatus;
        if (p.code == groupName && p.valueText == "HEADER") sectionStatus = readHeader(r, d);
        else if (p.code == groupName && (p.valueText == "BLOCKS" || p.valueText == "ENTITIES"))
            sectionStatus = readEntities(r, d);
        else {
            // Any other section is passed over pair by pair.
            sectionStatus = 1;
            while (r.next(p, d.refusal) == 0) {
                if (p.code == 0 && (p.valueText == "ENDSEC" || p.valueText == "EOF")) {
                    sectionStatus = p.valueText == "EOF" ? 2 : 0;
                    break;
                }
            }
            // A damaged pair ends the loop above just as the end of the text does; only the
            // refusal text tells the two apart.
            if (!d.refusal.empty()) sectionStatus = -1;
        }
        if (sectionStatus < 0) return false;
        if (sectionStatus > 0) {
            // A section ended by EOF is the end of the drawing; the text's own end is not.
            sawEnd = sectionStatus == 2;
            status = 1;
            break;
        }
    }
    if (status < 0 || !d.refusal.empty()) return false;
    if (!sawEnd) {
        d.refusal = "The DXF file is damaged: it ends before its EOF marker.";
        return false;
    }
    // Block definitions themselves add nothing: only their insertions stay.
    auto inBlock = [](const auto& x) { return x.block >= 0; };
    // Done after the whole text is read, since later insertions still copy from the blocks. The
    // nodes stay in the list, because removing some would shift the indices that faces and solids
    // hold.
    std::erase_if(d.curves, inBlock);
    std::erase_if(d.faces, inBlock);
    std::erase_if(d.solids, inBlock);
    return true;
}
