// Contour bands drawn through OpenGL from the colour positions of the render faces.
// Lit bands take the light factor of each face's shade level (its intensity), as the
// software passes light them.
// LEAST: the band lines, the edge lines, OpenGL's own lighting, the pen-coloured faces without
// results, the section display list and the two-tone faces are not built.
#include "graphics/gl_contour_bands.h"

#include "graphics/band_polygons.h"
#include "graphics/face_shading.h"
#include "graphics/lit_colours.h"
#include "graphics/render_faces.h"
#include "model/model_records.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A triangle crosses at most this many band lines.
constexpr int32_t mostBandLines = 50;

// The light factor of the face being banded; below 0 the bands are drawn in their own colours.
double bandLight = -1.0;

void mix(const double* a, const double* b, double t, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = t * a[k] + (1 - t) * b[k];
}

}  // namespace

void drawColourIndexPolygon(int16_t band, const double (*corners)[3], int32_t count) {
    uint8_t rgb[3];
    resultBandRgb(band, rgb);
    if (bandLight >= 0.0) {
        const uint8_t plain[3] = {rgb[0], rgb[1], rgb[2]};
        uint8_t lit[4];
        shadeRgbColour(plain, bandLight, lit);
        for (int k = 0; k < 3; ++k) rgb[k] = lit[k];
    }
    glColor4f(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    glBegin(count == 3 ? GL_TRIANGLES : GL_QUADS);
    for (int32_t k = 0; k < count; ++k) glVertex3dv(corners[k]);
    glEnd();
}

void drawContourBandedTriangle(const RenderFace* face) {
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
    glDepthMask(GL_FALSE);
    const double whole[3][3] = {{C[2][0], C[2][1], C[2][2]}, {C[1][0], C[1][1], C[1][2]}, {C[0][0], C[0][1], C[0][2]}};
    drawColourIndexPolygon((int16_t)i0, whole, 3);
    if (std::fabs(k[2] - k[0]) >= flatBandTolerance) {
        int32_t last = std::min(i2, i0 + mostBandLines);
        for (int32_t L = i0 + 1; L <= last; ++L) {
            double A[3], B[3];
            mix(C[0], C[2], (k[2] - L) / (k[2] - k[0]), B);
            if (L < k[1]) {
                mix(C[0], C[1], (k[1] - L) / (k[1] - k[0]), A);
                const double quad[4][3] = {{C[2][0], C[2][1], C[2][2]}, {C[1][0], C[1][1], C[1][2]}, {A[0], A[1], A[2]},
                                           {B[0], B[1], B[2]}};
                drawColourIndexPolygon((int16_t)L, quad, 4);
            } else {
                if (!(std::fabs(k[2] - k[1]) > flatBandTolerance)) break;
                mix(C[1], C[2], (k[2] - L) / (k[2] - k[1]), A);
                const double tri[3][3] = {{C[2][0], C[2][1], C[2][2]}, {A[0], A[1], A[2]}, {B[0], B[1], B[2]}};
                drawColourIndexPolygon((int16_t)L, tri, 3);
            }
        }
    }
    // The depth of the face alone, written last.
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBegin(GL_TRIANGLES);
    for (const auto& c : C) glVertex3dv(c);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void drawRenderFacesGl(RenderFace** faces, int32_t count, bool lit) {
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (int32_t f = 0; f < count; ++f) {
        bandLight = lit ? lightFactorOfShade(faces[f]->intensity) : -1.0;
        drawContourBandedTriangle(faces[f]);
    }
    bandLight = -1.0;
    glDepthFunc(GL_LESS);
    glFlush();
}
