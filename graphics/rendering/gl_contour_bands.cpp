// Contour bands drawn through OpenGL from the colour positions of the render faces, over
// a depth pass of the faces.
// Lit bands take the light factor of each face's shade level (its intensity), as the
// software passes light them.
// Band lines and element edges are drawn in their line styles over the bands.
// Faces without results (the model colour's shading code) are drawn in the face pen.
// Two-tone faces split the picture at a value of zero: white where it is at most 0, grey
// above, for the zone masks of the result view.
// LEAST: OpenGL's own lighting is not built.
#include "graphics/rendering/gl_contour_bands.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_shaded_faces.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A triangle keeps at most this many band lines; its bands are all drawn, colour
// positions staying within the band count (at most the legend's 100).
constexpr int32_t mostBandLines = 50, mostBands = 100;

// The light factor of the face being banded; below 0 the bands are drawn in their own colours.
double bandLight = -1.0;

// While set, the band polygons go into these arrays instead of being drawn.
KeptBandedFaces* bandRecorder = nullptr;

// The band colours of the pass under way, worked once for all its faces; 0 bands: none kept.
uint8_t passBandRgb[mostBands][3];
int16_t passBandCount = 0;

// Keeps the band colours for the faces that follow, until the pass ends.
class PassBandColours {
public:
    PassBandColours() {
        const int16_t n = std::max<int16_t>(1, resultBandCount);
        if (n > mostBands) return;
        for (int16_t b = 0; b < n; ++b) resultBandRgb(b, passBandRgb[b]);
        passBandCount = n;
    }
    ~PassBandColours() { passBandCount = 0; }
    PassBandColours(const PassBandColours&) = delete;
    PassBandColours& operator=(const PassBandColours&) = delete;
};

void mix(const double* a, const double* b, double t, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = t * a[k] + (1 - t) * b[k];
}

}  // namespace

void drawColourIndexPolygon(int16_t band, const double (*corners)[3], int32_t count) {
    uint8_t rgb[3];
    if (passBandCount > 0) {
        const uint8_t* kept = passBandRgb[std::clamp<int16_t>(band, 0, (int16_t)(passBandCount - 1))];
        std::copy(kept, kept + 3, rgb);
    } else {
        resultBandRgb(band, rgb);
    }
    if (bandLight >= 0.0) {
        const uint8_t plain[3] = {rgb[0], rgb[1], rgb[2]};
        uint8_t lit[4];
        shadeRgbColour(plain, bandLight, lit);
        for (int k = 0; k < 3; ++k) rgb[k] = lit[k];
    }
    if (bandRecorder) {
        // A quadrilateral as the two triangles OpenGL cuts it into.
        static constexpr int triangleCorners[2][6] = {{0, 1, 2, -1, -1, -1}, {0, 1, 3, 1, 2, 3}};
        const float colour[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
        for (int k : triangleCorners[count == 3 ? 0 : 1]) {
            if (k < 0) break;
            for (int m = 0; m < 3; ++m) bandRecorder->bands.push_back((float)corners[k][m]);
            bandRecorder->colours.insert(bandRecorder->colours.end(), colour, colour + 4);
        }
        return;
    }
    glColor4f(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    glBegin(count == 3 ? GL_TRIANGLES : GL_QUADS);
    for (int32_t k = 0; k < count; ++k) glVertex3dv(corners[k]);
    glEnd();
}

void drawStyledLine(const double* a, const double* b, int16_t style) {
    if (style == 0) return;
    switch (style) {
    case 1: case 5: glColor4f(0, 0, 0, 0); break;
    case 2: case 6: case 3: case 7: {
        // Source times itself plus destination times itself: white, or half a shade brighter.
        float g = style == 2 || style == 6 ? 1.0f : 0.5f;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
        glColor4f(g, g, g, 1);
        break;
    }
    case 4: case 8:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_DST_COLOR);
        glColor4f(0, 0, 0, 1);
        break;
    default: break;   // -1 and styles above 8: the current colour
    }
    glBegin(GL_LINES);
    glVertex3dv(a);
    glVertex3dv(b);
    glEnd();
    glDisable(GL_BLEND);
}

void drawTriangleEdges(const RenderFace* face, int16_t style) {
    for (int j = 0; j < 3; ++j)
        if (face->silhouette[j]) drawStyledLine(face->vertices[j]->coordinates, face->vertices[(j + 1) % 3]->coordinates, style);
}

namespace {

// The bands of a face, or with linesOnly its band lines and marked edges; depth writes
// are off, the depth of the faces is in the buffer already.
void bandTriangle(const RenderFace* face, bool linesOnly, int16_t bandLineStyle, int16_t edgeLineStyle) {
    double C[3][3], k[3];
    for (int j = 0; j < 3; ++j) {
        std::copy(face->vertices[j]->coordinates, face->vertices[j]->coordinates + 3, C[j]);
        k[j] = face->vertexLevels[j];
    }
    // Ascending colour positions, the corners carried along.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2 - i; ++j)
            if (k[j] > k[j + 1]) {
                std::swap(k[j], k[j + 1]);
                std::swap(C[j], C[j + 1]);
            }
    int32_t i0 = (int32_t)std::trunc(k[0]), i2 = (int32_t)std::trunc(k[2]);
    const double whole[3][3] = {{C[2][0], C[2][1], C[2][2]}, {C[1][0], C[1][1], C[1][2]}, {C[0][0], C[0][1], C[0][2]}};
    if (!linesOnly) drawColourIndexPolygon((int16_t)i0, whole, 3);
    double lines[mostBandLines][2][3];
    int32_t lineCount = 0;
    auto keepLine = [&](const double* A, const double* B) {
        if (lineCount >= mostBandLines) return;
        std::copy(A, A + 3, lines[lineCount][0]);
        std::copy(B, B + 3, lines[lineCount][1]);
        ++lineCount;
    };
    if (std::fabs(k[2] - k[0]) >= flatBandTolerance) {
        int32_t last = std::min(i2, i0 + mostBands);
        for (int32_t L = i0 + 1; L <= last; ++L) {
            double A[3], B[3];
            mix(C[0], C[2], (k[2] - L) / (k[2] - k[0]), B);
            if (L < k[1]) {
                mix(C[0], C[1], (k[1] - L) / (k[1] - k[0]), A);
                keepLine(A, B);
                const double quad[4][3] = {{C[2][0], C[2][1], C[2][2]}, {C[1][0], C[1][1], C[1][2]}, {A[0], A[1], A[2]},
                                           {B[0], B[1], B[2]}};
                if (!linesOnly) drawColourIndexPolygon((int16_t)L, quad, 4);
            } else {
                if (!(std::fabs(k[2] - k[1]) > flatBandTolerance)) break;
                mix(C[1], C[2], (k[2] - L) / (k[2] - k[1]), A);
                keepLine(A, B);
                const double tri[3][3] = {{C[2][0], C[2][1], C[2][2]}, {A[0], A[1], A[2]}, {B[0], B[1], B[2]}};
                if (!linesOnly) drawColourIndexPolygon((int16_t)L, tri, 3);
            }
        }
    }
    if (linesOnly) {
        for (int32_t i = 0; i < lineCount && bandLineStyle != 0; ++i) drawStyledLine(lines[i][0], lines[i][1], bandLineStyle);
        if (edgeLineStyle != 0) drawTriangleEdges(face, edgeLineStyle);
    }
}

// First the depth of every face, a little behind, then the bands without depth writes:
// only the nearest face's bands pass at a pixel, and coplanar bands never fight in the
// depth buffer; the lines last, over all the bands, so that a band line along an edge
// two faces share is not painted over by the second face.
bool hasNoResult(const RenderFace* face) { return getFaceShadingCode(face) == shadingModelColour; }

void clearFrameForFaces() {
    if (isInnerGlFrame()) return;
    // The frame as it began: cleared, and its background painted unless it lies over a
    // first image; a frame begun inside another keeps what the outer one drew.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!overlayPassActive) drawViewBackgroundQuad();
}

void beginDepthPass() {
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
}

void beginBandPass(bool keepAlpha = false) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, keepAlpha ? GL_FALSE : GL_TRUE);
    glDepthMask(GL_FALSE);
}

void endBandPasses() {
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void drawSplitRuns(const KeptSplitFaces& kept, bool alphaOnly);

void drawKeptFaces(const KeptBandedFaces& kept, const KeptSplitFaces* maskInAlpha) {
    beginDepthPass();
    if (maskInAlpha) {
        // The depth pass draws the mask's split faces, their tones into the alpha alone:
        // the same depths, and the mask without a pass of its own.
        drawSplitRuns(*maskInAlpha, true);
        glDepthMask(GL_TRUE);
    } else {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, kept.depth.data());
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(kept.depth.size() / 3));
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    beginBandPass(maskInAlpha != nullptr);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kept.bands.data());
    glColorPointer(4, GL_FLOAT, 0, kept.colours.data());
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(kept.bands.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The current colour as the last band left it drawn one by one.
    if (kept.colours.size() >= 4) glColor4fv(kept.colours.data() + kept.colours.size() - 4);
    endBandPasses();
}

void drawFaces(const RenderFace* const* faces, int32_t count, bool lit, int16_t bandLineStyle, int16_t edgeLineStyle,
               bool clearFirst = false) {
    if (clearFirst) clearFrameForFaces();
    beginDepthPass();
    glBegin(GL_TRIANGLES);
    for (int32_t f = 0; f < count; ++f)
        for (const Node* v : faces[f]->vertices) glVertex3dv(v->coordinates);
    glEnd();
    beginBandPass();
    PassBandColours bandColours;
    for (int32_t f = 0; f < count; ++f) {
        bandLight = lit ? lightFactorOfShade(faces[f]->intensity) : -1.0;
        if (hasNoResult(faces[f])) drawPenColouredTriangle(faces[f]);
        else bandTriangle(faces[f], false, 0, 0);
    }
    bandLight = -1.0;
    if (bandLineStyle != 0 || edgeLineStyle != 0)
        for (int32_t f = 0; f < count; ++f)
            if (!hasNoResult(faces[f])) bandTriangle(faces[f], true, bandLineStyle, edgeLineStyle);
    endBandPasses();
}

}  // namespace

void drawContourBandedTriangle(const RenderFace* face, int16_t bandLineStyle, int16_t edgeLineStyle, bool lit) {
    drawFaces(&face, 1, lit, bandLineStyle, edgeLineStyle);
}

void drawPenColouredTriangle(const RenderFace* face) {
    selectFaceFillColor();
    currentPenColor = fillColorIndex;
    applyPenColorToGl();
    float pen[3];
    if (bandLight >= 0.0 && penCodeToGlColour(currentPenColor, pen)) {
        // Lit as the bands around it are.
        const uint8_t plain[3] = {(uint8_t)std::lround(pen[0] * 255), (uint8_t)std::lround(pen[1] * 255),
                                  (uint8_t)std::lround(pen[2] * 255)};
        uint8_t shaded[4];
        shadeRgbColour(plain, bandLight, shaded);
        glColor4f(shaded[0] / 255.0f, shaded[1] / 255.0f, shaded[2] / 255.0f, translucentOn ? 0.6f : 1.0f);
    }
    double normals[3][3];
    computeFaceVertexNormals(face, normals);
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < 3; ++j) {
        glNormal3dv(normals[j]);
        glVertex3dv(face->vertices[j]->coordinates);
    }
    glEnd();
}

bool keepsBandedFaces(RenderFace* const* faces, int32_t count, bool lit, int16_t bandLineStyle,
                      int16_t edgeLineStyle) {
    if (lit || bandLineStyle != 0 || edgeLineStyle != 0) return false;
    for (int32_t f = 0; f < count; ++f)
        if (hasNoResult(faces[f])) return false;
    return true;
}

void drawRenderFacesGl(RenderFace** faces, int32_t count, bool lit, int16_t bandLineStyle, int16_t edgeLineStyle,
                       bool clearFirst, KeptBandedFaces* keep, uint64_t key) {
    if (!keep || !keepsBandedFaces(faces, count, lit, bandLineStyle, edgeLineStyle)) {
        if (keep) keep->held = false;
        drawFaces(faces, count, lit, bandLineStyle, edgeLineStyle, clearFirst);
        glFlush();
        return;
    }
    keep->depth.clear();
    keep->bands.clear();
    keep->colours.clear();
    keep->depth.reserve((size_t)count * 9);
    for (int32_t f = 0; f < count; ++f)
        for (const Node* v : faces[f]->vertices)
            for (int m = 0; m < 3; ++m) keep->depth.push_back((float)v->coordinates[m]);
    {
        PassBandColours bandColours;
        bandRecorder = keep;
        for (int32_t f = 0; f < count; ++f) bandTriangle(faces[f], false, 0, 0);
        bandRecorder = nullptr;
    }
    keep->key = key;
    keep->held = true;
    drawKeptBandedFaces(*keep, clearFirst, nullptr);
}

bool keptBandedFacesHold(const KeptBandedFaces& kept, uint64_t key) { return kept.held && kept.key == key; }

void drawKeptBandedFaces(const KeptBandedFaces& kept, bool clearFirst, const KeptSplitFaces* maskInAlpha) {
    if (clearFirst) clearFrameForFaces();
    if (maskInAlpha) {
        // The mask's clear: white, in the zone.
        float clearColour[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    }
    drawKeptFaces(kept, maskInAlpha);
    glFlush();
}

void compileSectionFacesList(RenderFace** faces, int32_t count, bool lit, int16_t bandLineStyle, int16_t edgeLineStyle,
                             bool clearFirst) {
    glDeleteLists(sectionFaceDisplayList, 1);
    glNewList(sectionFaceDisplayList, GL_COMPILE);
    drawFaces(faces, count, lit, bandLineStyle, edgeLineStyle, clearFirst);
    glEndList();
}

namespace {

// The grey of the part above zero; the rest of a face stays in the white of the clear.
constexpr float splitGrey = 0.5f;

// The split faces' triangles, drawn at once or kept: a run of triangles with depth writes,
// one without (a split face's two tones) or one of depth alone (its depth after them).
enum SplitRunKind : int16_t { splitWithDepth, splitColourOnly, splitDepthOnly };

class SplitFaceWriter {
public:
    explicit SplitFaceWriter(KeptSplitFaces* kept) : kept_(kept) {}
    void triangle(SplitRunKind kind, float tone, const double* a, const double* b, const double* c) {
        if (!kept_) {
            startImmediate(kind);
            glColor3f(tone, tone, tone);
            glBegin(GL_TRIANGLES);
            glVertex3dv(a);
            glVertex3dv(b);
            glVertex3dv(c);
            glEnd();
            return;
        }
        if (kept_->runs.empty() || kept_->runs.back().kind != kind)
            kept_->runs.push_back({kind, (int32_t)(kept_->vertices.size() / 3), 0});
        for (const double* v : {a, b, c}) {
            for (int m = 0; m < 3; ++m) kept_->vertices.push_back((float)v[m]);
            for (int m = 0; m < 4; ++m) kept_->colours.push_back(tone);
        }
        kept_->runs.back().count += 3;
    }
    // A quadrilateral as the two triangles OpenGL cuts it into.
    void quad(SplitRunKind kind, float tone, const double* a, const double* b, const double* c, const double* d) {
        if (!kept_) {
            startImmediate(kind);
            glColor3f(tone, tone, tone);
            glBegin(GL_QUADS);
            glVertex3dv(a);
            glVertex3dv(b);
            glVertex3dv(c);
            glVertex3dv(d);
            glEnd();
            return;
        }
        triangle(kind, tone, a, b, d);
        triangle(kind, tone, b, c, d);
    }

private:
    void startImmediate(SplitRunKind kind) {
        glColorMask(kind != splitDepthOnly, kind != splitDepthOnly, kind != splitDepthOnly, kind != splitDepthOnly);
        glDepthMask(kind != splitColourOnly);
    }
    KeptSplitFaces* kept_;
};

void writeFaceSplitAtZero(const RenderFace* face, SplitFaceWriter& out) {
    const double* C[3];
    double K[3];
    for (int j = 0; j < 3; ++j) {
        C[j] = face->vertices[j]->coordinates;
        K[j] = face->vertexLevels[j];
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2 - i; ++j)
            if (K[j] > K[j + 1]) {
                std::swap(K[j], K[j + 1]);
                std::swap(C[j], C[j + 1]);
            }
    // A value of exactly 0 belongs to the zone, as in the software masks: the elements
    // set to 0 (no property, a seepage face) must read as such.
    // A face wholly on one side is one triangle with its depth: the pass that writes the
    // depth after the colour would take the very fragments the colour took. Each change of
    // the masks costs the software OpenGL a draw of its own, so only split faces make them.
    if (K[0] > 0.0 || K[2] <= 0.0) {
        out.triangle(splitWithDepth, K[0] > 0.0 ? splitGrey : 1.0f, C[0], C[1], C[2]);
        return;
    }
    out.triangle(splitColourOnly, 1.0f, C[0], C[1], C[2]);
    double A[3], B[3];
    if (K[1] > 0.0) {
        // K0 <= 0 < K1 <= K2: the zero line runs from edge 0-1 to edge 0-2.
        mix(C[0], C[1], K[1] / (K[1] - K[0]), A);
        mix(C[0], C[2], K[2] / (K[2] - K[0]), B);
        out.quad(splitColourOnly, splitGrey, A, B, C[2], C[1]);
    } else if (K[2] > 0.0) {
        // K0 <= K1 <= 0 < K2: from edge 0-2 to edge 1-2.
        mix(C[0], C[2], K[2] / (K[2] - K[0]), A);
        mix(C[1], C[2], K[2] / (K[2] - K[1]), B);
        out.triangle(splitColourOnly, splitGrey, A, B, C[2]);
    }
    out.triangle(splitDepthOnly, splitGrey, C[0], C[1], C[2]);
}

void beginSplitFaces() {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
}

void endSplitFaces() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glFlush();
}

}  // namespace

void drawFaceSplitAtZero(const RenderFace* face) {
    SplitFaceWriter out(nullptr);
    writeFaceSplitAtZero(face, out);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void drawFacesSplitAtZero(RenderFace* const* faces, int32_t count) {
    beginSplitFaces();
    SplitFaceWriter out(nullptr);
    for (int32_t f = 0; f < count; ++f) writeFaceSplitAtZero(faces[f], out);
    endSplitFaces();
}

void keepFacesSplitAtZero(RenderFace* const* faces, int32_t count, KeptSplitFaces& kept, uint64_t key) {
    kept.vertices.clear();
    kept.colours.clear();
    kept.runs.clear();
    SplitFaceWriter out(&kept);
    for (int32_t f = 0; f < count; ++f) writeFaceSplitAtZero(faces[f], out);
    kept.key = key;
    kept.held = true;
}

bool keptSplitFacesHold(const KeptSplitFaces& kept, uint64_t key) { return kept.held && kept.key == key; }

namespace {

void drawSplitRuns(const KeptSplitFaces& kept, bool alphaOnly) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kept.vertices.data());
    glColorPointer(4, GL_FLOAT, 0, kept.colours.data());
    for (const KeptSplitFaces::Run& run : kept.runs) {
        const GLboolean colour = run.kind != splitDepthOnly;
        glColorMask(alphaOnly ? GL_FALSE : colour, alphaOnly ? GL_FALSE : colour, alphaOnly ? GL_FALSE : colour, colour);
        glDepthMask(run.kind != splitColourOnly);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (kept.colours.size() >= 4) glColor3fv(kept.colours.data() + kept.colours.size() - 4);
}

}  // namespace

void drawKeptFacesSplitAtZero(const KeptSplitFaces& kept) {
    beginSplitFaces();
    drawSplitRuns(kept, false);
    endSplitFaces();
}
